#include "system/ProgramIdentity.h"

#include <shellapi.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "system/SystemLibrary.h"
#include "system/Pinyin.h"

const wchar_t kUnknownProgramName[] = L"未知程序";

namespace {

using PrivateExtractIconsFn = UINT(WINAPI*)(LPCWSTR, int, int, int, HICON*, UINT*, UINT, UINT);

constexpr int kSmallIconSize = 16;
constexpr UINT kExtractFailed = UINT_MAX;  // what the extraction answers for a missing file
constexpr UINT kGb18030CodePage = 54936;   // the Unicode form of the Chinese national standard

// The icon that the file holds or the shell gives its type, with the icon
// functions of user32 loaded for the call. Null when user32 lacks them.
HICON IconOfFile(const wchar_t* path, int size)
{
    HMODULE user32 = LoadSystemLibrary(L"user32.dll");
    if (!user32) return nullptr;
    auto extractIcons = reinterpret_cast<PrivateExtractIconsFn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "PrivateExtractIconsW")));
    if (!extractIcons) {
        FreeLibrary(user32);
        return nullptr;
    }

    HICON icon = nullptr;
    const UINT count = extractIcons(path, 0, size, size, nullptr, nullptr, 0, 0);
    if (count != 0 && count != kExtractFailed) {
        UINT iconId = 0;
        if (extractIcons(path, 0, size, size, &icon, &iconId, 1, 0) != 1) {
            if (icon) DestroyIcon(icon);
            icon = nullptr;
            HICON large = nullptr;
            HICON small = nullptr;
            if (size > kSmallIconSize)
                ExtractIconExW(path, 0, &large, nullptr, 1);
            else
                ExtractIconExW(path, 0, nullptr, &small, 1);
            icon = size > kSmallIconSize ? large : small;
        }
    }
    if (!icon) {
        // The icon of the file's type; the file itself need not exist.
        SHFILEINFOW info = {};
        if (SHGetFileInfoW(path, FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                           SHGFI_ICON | SHGFI_USEFILEATTRIBUTES))
            icon = info.hIcon;
    }
    FreeLibrary(user32);
    return icon;
}

// The whole version resource of a file; false when it has none.
bool ReadVersionInfo(const wchar_t* path, std::vector<BYTE>& info)
{
    if (!path || !path[0]) return false;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0) return false;
    info.assign(size, 0);
    return GetFileVersionInfoW(path, 0, size, info.data()) != FALSE;
}

// The text in the byte form of codePage, as the pinyin walk reads it: every
// byte with the high bit set starts a byte pair of the Chinese code page.
// So a character is kept only as one ASCII byte, or under code page 936 as
// its byte pair; a character that the code page cannot hold (it would turn
// into "?"), or holds in any other form, is left out.
std::string PinyinInputBytes(UINT codePage, const wchar_t* text)
{
    std::string bytes;
    const bool chinese = codePage == kChineseCodePage;
    // UTF-7, UTF-8 and GB18030 encode every character, so they never use a
    // default; the first two refuse the question whether one was used, and
    // GB18030 takes no conversion flags either (none are given here).
    const bool unicode = codePage == CP_UTF8 || codePage == CP_UTF7 || codePage == kGb18030CodePage;
    for (const wchar_t* p = text; *p;) {
        const int units = (IS_HIGH_SURROGATE(p[0]) && IS_LOW_SURROGATE(p[1])) ? 2 : 1;
        char encoded[8];
        BOOL usedDefault = FALSE;
        const int length = WideCharToMultiByte(codePage, 0, p, units, encoded, sizeof(encoded),
                                               nullptr, unicode ? nullptr : &usedDefault);
        p += units;
        if (length <= 0 || usedDefault) continue;
        if (length == 1 && !(static_cast<unsigned char>(encoded[0]) & 0x80))
            bytes += encoded[0];
        else if (chinese && length == 2)
            bytes.append(encoded, 2);
    }
    return bytes;
}

}  // namespace

HICON GetProgramIcon(const wchar_t* path, int size, HINSTANCE resources, UINT fallbackIconId)
{
    if (path && path[0] && std::wcscmp(path, kUnknownProgramName) != 0) {
        if (HICON icon = IconOfFile(path, size)) return icon;
    }
    if (fallbackIconId == 0) return nullptr;
    return static_cast<HICON>(LoadImageW(resources, MAKEINTRESOURCEW(fallbackIconId),
                                         IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

bool GetFileDescription(const wchar_t* path, wchar_t* buffer, size_t capacity)
{
    if (!buffer || capacity == 0) return false;
    std::vector<BYTE> info;
    if (!ReadVersionInfo(path, info)) return false;

    struct Translation {
        WORD language;
        WORD codePage;
    };
    void* translations = nullptr;
    UINT translationBytes = 0;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &translations,
                        &translationBytes) ||
        !translations || translationBytes < sizeof(Translation))
        return false;
    const Translation* first = static_cast<const Translation*>(translations);

    wchar_t query[64];
    wsprintfW(query, L"\\StringFileInfo\\%04x%04x\\FileDescription", first->language,
              first->codePage);
    void* value = nullptr;
    UINT valueChars = 0;
    if (!VerQueryValueW(info.data(), query, &value, &valueChars) || !value || valueChars == 0)
        return false;
    const wchar_t* text = static_cast<const wchar_t*>(value);
    size_t length = 0;
    while (length < valueChars && text[length]) ++length;
    if (length == 0) return false;

    length = std::min(length, capacity - 1);
    std::memcpy(buffer, text, length * sizeof(wchar_t));
    buffer[length] = L'\0';
    return true;
}

bool GetFileVersion(const wchar_t* path, DWORD* high, DWORD* low)
{
    std::vector<BYTE> info;
    if (!ReadVersionInfo(path, info)) return false;
    void* value = nullptr;
    UINT valueBytes = 0;
    if (!VerQueryValueW(info.data(), L"\\", &value, &valueBytes) || !value ||
        valueBytes < sizeof(VS_FIXEDFILEINFO))
        return false;
    const VS_FIXEDFILEINFO* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    if (high) *high = fixed->dwFileVersionMS;
    if (low) *low = fixed->dwFileVersionLS;
    return true;
}

bool ToPinyin(const wchar_t* text, wchar_t* out, size_t outBytes, bool firstUpper,
              bool wholeSyllable, bool restUpper, const wchar_t* separator)
{
    return ToPinyinInCodePage(GetACP(), text, out, outBytes, firstUpper, wholeSyllable,
                              restUpper, separator);
}

bool ToPinyinInCodePage(UINT codePage, const wchar_t* text, wchar_t* out, size_t outBytes,
                        bool firstUpper, bool wholeSyllable, bool restUpper,
                        const wchar_t* separator)
{
    const std::string bytes = text ? PinyinInputBytes(codePage, text) : std::string();
    // Called even without text, so that the output is cleared either way.
    return PinyinFromGbText(bytes.data(), bytes.size(), out, outBytes, firstUpper, wholeSyllable,
                            restUpper, separator);
}
