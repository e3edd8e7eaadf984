/*
 * Sorts a picture path into file, malformed or resource, and for a resource cuts the text at two
 * slashes into module, type and id. Module and type may be empty; the id may not.
 */
#include "controls/ResourcePath.h"

#include <cwchar>

namespace {

const wchar_t kPrefix[] = L"res://";
const size_t kPrefixLength = 6;

bool HasPrefix(const std::wstring& path)
{
    if (path.size() <= kPrefixLength) return false;
    for (size_t i = 0; i < kPrefixLength; ++i) {
        wchar_t c = path[i];
        // Only the path's character is lowered, so kPrefix itself has to stay in lower case.
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != kPrefix[i]) return false;
    }
    return true;
}

// The decimal number at the start of the text; text without digits is 0.
unsigned long long DecimalValue(const std::wstring& text)
{
    return std::wcstoull(text.c_str(), nullptr, 10);
}

}  // namespace

ResourcePathKind ParseResourcePath(const wchar_t* path, ResourcePath* out)
{
    if (!path) return ResourcePathKind::FilePath;
    const std::wstring text(path);
    if (!HasPrefix(text)) return ResourcePathKind::FilePath;

    const size_t moduleEnd = text.find(L'/', kPrefixLength);
    if (moduleEnd == std::wstring::npos) return ResourcePathKind::Malformed;
    const size_t typeEnd = text.find(L'/', moduleEnd + 1);
    if (typeEnd == std::wstring::npos || typeEnd + 1 >= text.size())
        return ResourcePathKind::Malformed;

    if (out) {
        const std::wstring moduleText = text.substr(kPrefixLength, moduleEnd - kPrefixLength);
        out->module = static_cast<uintptr_t>(DecimalValue(moduleText));
        out->type = text.substr(moduleEnd + 1, typeEnd - moduleEnd - 1);
        out->id = static_cast<uint16_t>(DecimalValue(text.substr(typeEnd + 1)) & 0xFFFF);
    }
    return ResourcePathKind::Resource;
}
