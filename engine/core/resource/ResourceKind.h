// Resource names and kinds: a resource is known by the base name of its
// file followed by a kind suffix chosen by its extension (Btn_Close.PNG
// becomes Btn_Close.imge), and its registry entry keeps the RS hash of the
// extension and the hash of the kind that extension belongs to.
#pragma once

#include <cstdint>
#include <string>

// The kind hash of an extension hash: the hash of ".imge", ".sound",
// ".script", ".flash", ".vedio" or ".http" for the extensions of those kinds;
// the hash itself for any other.
uint32_t KindOf(uint32_t extHash);

// Appends the kind suffix of a lower-case extension (with its dot) to name:
// 1 when the extension is one of the known ones, 0 when the extension itself
// was appended.
int32_t AppendKindSuffix(std::string& name, const char* ext);

// The resource name of a file: its base name (or the given name, when not
// null) followed by the kind suffix of its lower-cased extension.
std::string ResourceNameOf(const char* path, const char* name);

// The extension hash of a path: the RS hash of its lower-cased extension
// with the dot (the hash of "" when there is none).
uint32_t ResourceExtHashOf(const char* path);
