/*
 * Keeps one process-wide pointer to the share services, without owning it.
 */
#include "table/dialogs/ShareServices.h"

namespace {
ShareServices* g_services = nullptr;
}  // namespace

void SetShareServices(ShareServices* services) { g_services = services; }

ShareServices* GetShareServices() { return g_services; }
