// Picture paths that name a module resource instead of a file:
// "res://<module>/<type>/<id>", the module handle and the id in decimal.
// Compiles natively too.
#pragma once

#include <cstdint>
#include <string>

enum class ResourcePathKind {
    FilePath,   // not a resource path: open it as a file
    Malformed,  // a resource path with a part missing
    Resource,   // module, type and id are filled in
};

struct ResourcePath {
    uintptr_t module = 0;  // the module handle as a number
    std::wstring type;     // resource type name, as written
    uint16_t id = 0;       // integer resource name (low 16 bits of the number)
};

// Splits a path of the form above. The prefix "res://" is compared without
// regard to case and must be followed by at least one character; the prefix
// alone is a file path. A missing "/" after the module or after the type,
// or nothing after the type's "/", makes the path malformed.
ResourcePathKind ParseResourcePath(const wchar_t* path, ResourcePath* out);
