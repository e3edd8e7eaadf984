// What the page shows of a program file: its icon, the description and the
// version number from its version resource, and the pinyin form of its name
// that the user can type to find it.
#pragma once

#include <windows.h>

#include <cstddef>

// The name that stands for a program whose file is not known; it has no
// file to take an icon from.
extern const wchar_t kUnknownProgramName[];

// The Chinese ANSI code page, the only one whose byte pairs have syllables.
constexpr UINT kChineseCodePage = 936;

// The file's first icon at size x size pixels, else the shell's icon for its
// type, else the icon resource fallbackIconId of the module resources at
// that size (0: none). An empty path or kUnknownProgramName goes straight to
// the fallback. The caller destroys the icon; null when there is none.
HICON GetProgramIcon(const wchar_t* path, int size, HINSTANCE resources, UINT fallbackIconId);

// The "FileDescription" text of the file's version resource in its first
// translation, cut to capacity - 1 units and terminated. False, leaving the
// buffer as it was, when the file has no such text or capacity is 0.
bool GetFileDescription(const wchar_t* path, wchar_t* buffer, size_t capacity);

// The file version of the file's fixed version information: high holds the
// major number in its upper 16 bits and the minor in its lower, low the build
// in its upper 16 bits. The outputs (each may be null) are written only on
// success.
bool GetFileVersion(const wchar_t* path, DWORD* high, DWORD* low);

// The pinyin form of text in the system's ANSI code page; see
// ToPinyinInCodePage.
bool ToPinyin(const wchar_t* text, wchar_t* out, size_t outBytes, bool firstUpper,
              bool wholeSyllable, bool restUpper, const wchar_t* separator);

// Writes into out (outBytes bytes, cleared first, at most outBytes / 2 - 1
// characters and a terminator) the text with each GB2312 hanzi replaced by
// its syllable, in the letter case asked (whole syllables or initials only),
// and the separator (null for none) between syllables and between a syllable
// and a neighbouring run of other characters. The text is read in the byte
// form that codePage gives it: only code page 936 yields syllables; under any
// other the hanzi are dropped. Characters that the code page cannot hold, or
// holds in anything but one ASCII byte or a GB byte pair, are dropped too.
// Returns whether any character was written.
bool ToPinyinInCodePage(UINT codePage, const wchar_t* text, wchar_t* out, size_t outBytes,
                        bool firstUpper, bool wholeSyllable, bool restUpper,
                        const wchar_t* separator);
