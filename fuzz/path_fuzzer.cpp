// Combining the module folder with a relative path and resolving "." and
// ".." steps, within the path limit. Input: the folder and the relative
// path as one-byte characters, split at the first zero byte.
#include <string>

#include "FuzzSupport.h"
#include "frame/ModulePath.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveRooted(const std::wstring& path)
{
    return path.size() >= 3 && path[1] == L':' && IsSeparator(path[2]);
}

// "C:", as a module folder begins.
bool HasDriveLetter(const std::wstring& path)
{
    return IsDriveRooted(path) && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

// Whether a step "." or ".." or an empty step is left after the first
// characters (the root, where "\\" begins a server path).
bool HasUnresolvedStep(const std::wstring& path, size_t from)
{
    size_t start = from;
    for (size_t i = from; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != L'\\') continue;
        const std::wstring step = path.substr(start, i - start);
        if (step == L"." || step == L"..") return true;
        if (step.empty() && i < path.size()) return true;
        start = i + 1;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring text = fuzz::ByteChars(data, size);
    const size_t zero = text.find(L'\0');
    const std::wstring folder = text.substr(0, zero);
    const std::wstring relative = zero == std::wstring::npos ? L"" : text.substr(zero + 1);

    std::wstring out = L"stale";
    const bool combined = CombinePath(folder, relative, out);
    if (!combined) {
        FUZZ_CHECK(out.empty());
        return 0;
    }
    FUZZ_CHECK(!out.empty() && out.size() < kMaxPathChars);
    FUZZ_CHECK(out.find(L'/') == std::wstring::npos);

    // A drive folder and a relative path that is not rooted: the result
    // stays on the folder's drive, with every step resolved.
    const bool relativeRooted = IsDriveRooted(relative) ||
                                (relative.size() >= 2 && IsSeparator(relative[0]) && IsSeparator(relative[1]));
    if (HasDriveLetter(folder) && !relativeRooted) {
        FUZZ_CHECK(out.compare(0, 2, folder, 0, 2) == 0 && out[2] == L'\\');
        FUZZ_CHECK(!HasUnresolvedStep(out, 3));
    }

    // A resolved path resolves to itself.
    std::wstring again;
    FUZZ_CHECK(CombinePath(L"", out, again));
    FUZZ_CHECK(again == out);
    return 0;
}
