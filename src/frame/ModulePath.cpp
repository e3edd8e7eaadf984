/*
 * Builds paths purely as text, without asking the file system whether anything exists. A joined
 * path is split into a root, which ".." cannot shorten, and the steps after it, which are resolved
 * on a stack and put together again with backslashes.
 */
#include "frame/ModulePath.h"

#include <vector>

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "C:\..." or "\\server\..." : a path that does not depend on the folder.
bool IsAbsolute(const std::wstring& path)
{
    if (path.size() >= 3 && path[1] == L':' && IsSeparator(path[2])) return true;
    return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

// Length of the part that ".." never climbs above: "C:\" or "\\server\share\".
size_t RootLength(const std::wstring& path)
{
    if (path.size() >= 3 && path[1] == L':' && IsSeparator(path[2])) return 3;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        size_t server = path.find_first_of(L"\\/", 2);
        if (server == std::wstring::npos) return path.size();
        size_t share = path.find_first_of(L"\\/", server + 1);
        return share == std::wstring::npos ? path.size() : share + 1;
    }
    return 0;
}

}  // namespace

bool CombinePath(const std::wstring& folder, const std::wstring& relative, std::wstring& out)
{
    out.clear();
    std::wstring joined;
    if (IsAbsolute(relative) || folder.empty()) {
        joined = relative;
    } else {
        joined = folder;
        if (!IsSeparator(joined.back())) joined += L'\\';
        // Leading separators are skipped, so "\x" lands below the folder and not at the root of
        // the drive.
        size_t skip = 0;
        while (skip < relative.size() && IsSeparator(relative[skip])) ++skip;
        joined.append(relative, skip, std::wstring::npos);
    }

    const size_t rootLength = RootLength(joined);
    std::wstring root = joined.substr(0, rootLength);
    for (wchar_t& c : root)
        if (c == L'/') c = L'\\';
    // A share path that ends at its name gets its closing backslash here: "\\server\share" becomes
    // "\\server\share\".
    if (!root.empty() && !IsSeparator(root.back())) root += L'\\';

    // Resolve the steps after the root; ".." at the root stays at the root.
    std::vector<std::wstring> parts;
    size_t pos = rootLength;
    // "C:\A\B\..\ostrel\" pushes A and B, pops B and pushes ostrel; the empty step after the last
    // backslash is dropped, which is why the trailing separator is noted separately below.
    while (pos <= joined.size()) {
        size_t end = joined.find_first_of(L"\\/", pos);
        if (end == std::wstring::npos) end = joined.size();
        std::wstring part = joined.substr(pos, end - pos);
        if (part == L"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        pos = end + 1;
    }
    const bool trailingSeparator = !joined.empty() && IsSeparator(joined.back()) &&
                                   joined.size() > rootLength;

    std::wstring result = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) result += L'\\';
        result += parts[i];
    }
    if (trailingSeparator && !parts.empty()) result += L'\\';

    // The limit counts the terminating null, so 259 characters still fit and 260 do not.
    if (result.empty() || result.size() >= kMaxPathChars) return false;
    out = result;
    return true;
}

std::wstring RemoveFileSpec(const std::wstring& path)
{
    // Only a backslash counts here, not "/". A file at the root of a drive loses the root's
    // backslash too: "C:\x.dll" gives "C:".
    const size_t slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos) return std::wstring();
    return path.substr(0, slash);
}
