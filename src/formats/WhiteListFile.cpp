/*
 * Reads and writes a whitelist as a version number followed by entries up to the end of the file,
 * and packs or unpacks a single entry as an in-memory block. The file side goes through
 * RecordFile, whose strings carry a length and no terminator; the block side uses plain byte
 * vectors, and its texts end in a zero unit. Both store numbers low byte first. The version read
 * or given at the start decides how wide the time of every entry is.
 */
#include "formats/WhiteListFile.h"

#include "formats/RecordFile.h"

namespace {

bool ReadEntry(RecordFile& file, uint32_t version, WhitelistRecord* record)
{
    if (version == kWhitelistVersion1) {
        uint32_t time = 0;
        if (!file.ReadUInt32(&time)) return false;
        // Widened from unsigned, so 0x80000000 becomes 2147483648 and not a negative time.
        record->addTime = static_cast<int64_t>(time);
    } else if (!file.ReadInt64(&record->addTime)) {
        return false;
    }
    return file.ReadString(&record->path) && file.ReadString(&record->description);
}

// Must put the fields out in the order ReadEntry takes them: time, path, description. Version 1
// keeps only the low 32 bits of the time.
bool WriteEntry(RecordFile& file, uint32_t version, const WhitelistRecord& record)
{
    const bool timeWritten = version == kWhitelistVersion1
                                 ? file.WriteUInt32(static_cast<uint32_t>(record.addTime))
                                 : file.WriteInt64(record.addTime);
    return timeWritten && file.WriteString(record.path) && file.WriteString(record.description);
}

void AppendUInt32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t UInt32At(const uint8_t* data)
{
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would
    // reach the sign bit. The caller makes sure that four bytes are there.
    return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
           uint32_t(data[3]) << 24;
}

// UTF-16LE units of text and a terminating zero. A code point beyond 16 bits
// (only where wchar_t is wider) becomes a surrogate pair.
void AppendTerminatedText(std::vector<uint8_t>& out, const std::wstring& text)
{
    auto unit = [&out](uint32_t u) {
        out.push_back(static_cast<uint8_t>(u));
        out.push_back(static_cast<uint8_t>(u >> 8));
    };
    for (wchar_t ch : text) {
        uint32_t c = static_cast<uint32_t>(ch);
        if (c > 0xFFFF && c <= 0x10FFFF) {
            // For 0x1F600 this leaves 0xF600, whose upper bits give 0xD83D and whose lower ten
            // give 0xDE00.
            c -= 0x10000;
            unit(0xD800 | (c >> 10));
            unit(0xDC00 | (c & 0x3FF));
        } else {
            unit(c);
        }
    }
    unit(0);
}

std::wstring TextUpToZero(const uint8_t* data, size_t size)
{
    std::wstring text;
    // Stops at the end of the data even without a zero unit; an odd last byte is ignored.
    for (size_t i = 0; i + 1 < size; i += 2) {
        const wchar_t unit = static_cast<wchar_t>(data[i] | data[i + 1] << 8);
        if (unit == 0) break;
        text += unit;
    }
    return text;
}

}  // namespace

bool ReadWhitelist(WhitelistList& records, const wchar_t* path)
{
    records.clear();
    RecordFile file;
    uint32_t version = 0;
    if (!path || !file.OpenExisting(path) || !file.ReadUInt32(&version) ||
        (version != kWhitelistVersion1 && version != kWhitelistVersion2))
        return false;
    // No entry count is stored, so the first entry that cannot be read whole ends the loop, and
    // its partly filled record is dropped.
    for (;;) {
        WhitelistRecord record;
        if (!ReadEntry(file, version, &record)) break;
        records.push_back(std::move(record));
    }
    // Stopped with file data left unread: damaged, and nothing of it is shown.
    if (!file.AtEnd()) {
        records.clear();
        return false;
    }
    return true;
}

bool WriteWhitelist(const WhitelistList& records, const wchar_t* path, uint32_t version)
{
    // Checked before Create, which would already have emptied an existing file.
    if (version != kWhitelistVersion1 && version != kWhitelistVersion2) return false;
    RecordFile file;
    if (!path || !file.Create(path)) return false;
    bool ok = file.WriteUInt32(version);
    for (auto it = records.begin(); ok && it != records.end(); ++it)
        ok = WriteEntry(file, version, *it);
    // Close comes first so that it runs even after a failed write; its result counts because the
    // last buffered bytes go out there.
    return file.Close() && ok;
}

std::vector<uint8_t> BuildWhitelistAddBlock(int64_t addTime, const std::wstring& path,
                                            const std::wstring& description)
{
    std::vector<uint8_t> pathBytes, descriptionBytes, block;
    AppendTerminatedText(pathBytes, path);
    AppendTerminatedText(descriptionBytes, description);
    block.reserve(kWhitelistAddHeaderSize + pathBytes.size() + descriptionBytes.size());
    AppendUInt32(block, static_cast<uint32_t>(addTime));
    // Sizes are in bytes and include the terminator: "ab" counts 6, an empty text 2.
    AppendUInt32(block, static_cast<uint32_t>(pathBytes.size()));
    AppendUInt32(block, static_cast<uint32_t>(descriptionBytes.size()));
    block.insert(block.end(), pathBytes.begin(), pathBytes.end());
    block.insert(block.end(), descriptionBytes.begin(), descriptionBytes.end());
    return block;
}

bool ParseWhitelistAddBlock(const uint8_t* data, size_t size, WhitelistRecord* record)
{
    if (!data || size < kWhitelistAddHeaderSize) return false;
    const uint32_t time = UInt32At(data);
    const size_t pathSize = UInt32At(data + 4);
    const size_t descriptionSize = UInt32At(data + 8);
    const size_t room = size - kWhitelistAddHeaderSize;
    // Each size is checked on its own first, so that their sum cannot wrap.
    if (pathSize < 2 || descriptionSize < 2 || pathSize % 2 || descriptionSize % 2 ||
        pathSize > room || descriptionSize > room - pathSize)
        return false;
    const uint8_t* pathBytes = data + kWhitelistAddHeaderSize;
    std::wstring path = TextUpToZero(pathBytes, pathSize);
    // An entry needs a path, while its description may be empty. The record is filled only after
    // this last check, so a refused block leaves it unchanged.
    if (path.empty()) return false;
    record->addTime = static_cast<int64_t>(time);
    record->path = std::move(path);
    record->description = TextUpToZero(pathBytes + pathSize, descriptionSize);
    return true;
}
