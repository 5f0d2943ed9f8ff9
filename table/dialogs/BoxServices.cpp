/*
 * Keeps the one shared services pointer, null until set and never deleted here.
 */
#include "table/dialogs/BoxServices.h"

namespace {
BoxServices* g_services = nullptr;
}  // namespace

void SetBoxServices(BoxServices* services) { g_services = services; }

BoxServices* GetBoxServices() { return g_services; }
