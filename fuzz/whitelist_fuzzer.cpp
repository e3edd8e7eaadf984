// Feeds arbitrary bytes to the whitelist reader as the content of arpw.dat,
// and the same bytes to the parser of the add block that the monitor takes
// from other processes. The reader works on files, so each input is written
// to a file of this process first and read back through the real buffered
// record file, the way the page reads the service's file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "formats/WhiteListFile.h"

namespace {

// In memory where the system has a memory file system: the reader's copy is
// flushed to disk on every input otherwise.
std::wstring TempPath(const char* role)
{
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    const std::string narrow = std::string(folder) + "/whitelist_fuzz_" +
                               std::to_string(getpid()) + "_" + role + ".dat";
    return std::wstring(narrow.begin(), narrow.end());
}

const std::wstring& InputPath()
{
    static const std::wstring path = TempPath("input");
    return path;
}

const std::wstring& CopyPath()
{
    static const std::wstring path = TempPath("copy");
    return path;
}

bool WriteInput(const uint8_t* data, size_t size)
{
    const std::string narrow(InputPath().begin(), InputPath().end());
    FILE* file = std::fopen(narrow.c_str(), "wb");
    if (!file) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

std::wstring TextOf(const std::optional<std::wstring>& text)
{
    return text ? *text : std::wstring();
}

bool SameEntries(const WhitelistList& a, const WhitelistList& b)
{
    if (a.size() != b.size()) return false;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
        if (x->addTime != y->addTime || TextOf(x->path) != TextOf(y->path) ||
            TextOf(x->description) != TextOf(y->description))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (WriteInput(data, size)) {
        WhitelistList records;
        if (ReadWhitelist(records, InputPath().c_str())) {
            // No text is longer than one buffer holds, and what was read
            // is written and read back the same (an empty text is written
            // as an absent one).
            for (const WhitelistRecord& r : records) {
                if (r.path && r.path->size() > 2048) __builtin_trap();
                if (r.description && r.description->size() > 2048) __builtin_trap();
            }
            WhitelistList copy;
            if (!WriteWhitelist(records, CopyPath().c_str()) ||
                !ReadWhitelist(copy, CopyPath().c_str()) || !SameEntries(records, copy))
                __builtin_trap();
        } else if (!records.empty()) {
            __builtin_trap();  // a failed read leaves no entries behind
        }
    }
    WhitelistRecord added;
    if (ParseWhitelistAddBlock(data, size, &added) && (!added.path || added.path->empty()))
        __builtin_trap();  // an accepted block always names a program
    return 0;
}
