// Path text of the page: combining a folder with a relative path and
// resolving "." and ".." steps, within the 260-character limit.
// Free of window code, so it also compiles natively.
#pragma once

#include <string>

constexpr size_t kMaxPathChars = 260;  // including the terminating null

// Joins folder and relative with one backslash and resolves "." and ".."
// steps, as the shell's canonicalisation does ("C:\A\B" + "..\ostrel\" gives
// "C:\A\ostrel\"). A relative path that is already absolute ("C:\..." or
// "\\server\...") stands alone. Returns false, leaving out empty, when the
// result would not fit kMaxPathChars: a cut path would name another file.
bool CombinePath(const std::wstring& folder, const std::wstring& relative, std::wstring& out);

// The path without its last component and without a trailing backslash
// ("C:\A\B\x.dll" gives "C:\A\B"); empty when there is no backslash.
std::wstring RemoveFileSpec(const std::wstring& path);
