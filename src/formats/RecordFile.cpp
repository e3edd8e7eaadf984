#include "formats/RecordFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#ifdef _WIN32
#include <windows.h>
#include <aclapi.h>

#include <memory>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// The few calls that differ between Windows and a native build: open, read,
// write, position, size, cut, close, replace and remove.
namespace {

// How a file is opened: to read it, to write it anew, or to read it and
// perhaps write it back while holding it.
enum class OpenMode { Read, Create, Hold };

#ifdef _WIN32

using FileRef = void*;

FileRef OpenPlatformFile(const wchar_t* path, OpenMode mode)
{
    // A held file shares no writing, so the service cannot append while the
    // page works on it; it shares reading and deletion so that ReplaceFileW,
    // which opens the file it replaces for both, can put a copy in its place.
    const DWORD share = mode == OpenMode::Hold ? FILE_SHARE_READ | FILE_SHARE_DELETE : 0;
    HANDLE handle = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                mode == OpenMode::Create ? CREATE_ALWAYS : OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

// Reads up to count bytes; -1 on failure, 0 at the end of the file.
long long ReadPlatformFile(FileRef file, uint8_t* data, size_t count)
{
    DWORD got = 0;
    if (!ReadFile(static_cast<HANDLE>(file), data, static_cast<DWORD>(count), &got, nullptr))
        return -1;
    return got;
}

bool WritePlatformFile(FileRef file, const uint8_t* data, size_t count)
{
    while (count > 0) {
        DWORD put = 0;
        if (!WriteFile(static_cast<HANDLE>(file), data, static_cast<DWORD>(count), &put, nullptr) ||
            put == 0)
            return false;
        data += put;
        count -= put;
    }
    return true;
}

bool PlatformPositionIsEnd(FileRef file)
{
    LARGE_INTEGER zero = {}, position = {}, size = {};
    if (!SetFilePointerEx(static_cast<HANDLE>(file), zero, &position, FILE_CURRENT))
        return false;
    if (!GetFileSizeEx(static_cast<HANDLE>(file), &size))
        return false;
    return position.QuadPart == size.QuadPart;
}

bool PlatformFileSize(FileRef file, uint64_t* size)
{
    LARGE_INTEGER value = {};
    if (!GetFileSizeEx(static_cast<HANDLE>(file), &value) || value.QuadPart < 0)
        return false;
    *size = static_cast<uint64_t>(value.QuadPart);
    return true;
}

bool SeekPlatformFileStart(FileRef file)
{
    LARGE_INTEGER zero = {};
    return SetFilePointerEx(static_cast<HANDLE>(file), zero, nullptr, FILE_BEGIN) != 0;
}

// Ends the file at the current position.
bool CutPlatformFile(FileRef file) { return SetEndOfFile(static_cast<HANDLE>(file)) != 0; }

bool SyncPlatformFile(FileRef file) { return FlushFileBuffers(static_cast<HANDLE>(file)) != 0; }
bool ClosePlatformFile(FileRef file) { return CloseHandle(static_cast<HANDLE>(file)) != 0; }

#else

using FileRef = int;

// Native paths are UTF-8; a wide character is one code point.
std::string Utf8Path(const wchar_t* path)
{
    std::string out;
    for (; *path; ++path) {
        uint32_t c = static_cast<uint32_t>(*path);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

FileRef OpenPlatformFile(const wchar_t* path, OpenMode mode)
{
    int flags = O_RDWR | (mode == OpenMode::Create ? O_CREAT | O_TRUNC : 0);
    return open(Utf8Path(path).c_str(), flags, 0644);
}

long long ReadPlatformFile(FileRef file, uint8_t* data, size_t count)
{
    // A regular file may still answer in pieces; gather up to count.
    size_t got = 0;
    while (got < count) {
        ssize_t n = read(file, data + got, count - got);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return static_cast<long long>(got);
}

bool WritePlatformFile(FileRef file, const uint8_t* data, size_t count)
{
    while (count > 0) {
        ssize_t n = write(file, data, count);
        if (n <= 0)
            return false;
        data += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool PlatformPositionIsEnd(FileRef file)
{
    off_t position = lseek(file, 0, SEEK_CUR);
    struct stat info;
    if (position < 0 || fstat(file, &info) != 0)
        return false;
    return position == info.st_size;
}

bool PlatformFileSize(FileRef file, uint64_t* size)
{
    struct stat info;
    if (fstat(file, &info) != 0 || info.st_size < 0)
        return false;
    *size = static_cast<uint64_t>(info.st_size);
    return true;
}

bool SeekPlatformFileStart(FileRef file) { return lseek(file, 0, SEEK_SET) == 0; }

bool CutPlatformFile(FileRef file)
{
    const off_t position = lseek(file, 0, SEEK_CUR);
    return position >= 0 && ftruncate(file, position) == 0;
}

bool SyncPlatformFile(FileRef file) { return fsync(file) == 0; }
bool ClosePlatformFile(FileRef file) { return close(file) == 0; }

#endif

}  // namespace

#ifdef _WIN32
#define NORVAK_FILE_REF() static_cast<FileRef>(m_handle)
#define NORVAK_FILE_OPEN() (m_handle != nullptr)
#else
#define NORVAK_FILE_REF() m_fd
#define NORVAK_FILE_OPEN() (m_fd >= 0)
#endif

RecordFile::~RecordFile()
{
    Close();
}

bool RecordFile::IsOpen() const
{
    return m_toImage || NORVAK_FILE_OPEN();
}

bool RecordFile::OpenExisting(const wchar_t* path)
{
    return Open(path, Mode::Read);
}

bool RecordFile::Create(const wchar_t* path)
{
    return Open(path, Mode::Write);
}

bool RecordFile::OpenForRewrite(const wchar_t* path)
{
    return Open(path, Mode::Rewrite);
}

bool RecordFile::CreateImage()
{
    Close();
    m_buffer.assign(kBufferSize, 0);
    m_cursor = m_end = 0;
    m_writing = true;
    m_writeFailed = false;
    m_toImage = true;
    m_image.clear();
    return true;
}

std::vector<uint8_t> RecordFile::TakeImage()
{
    if (m_toImage)
        Close();
    return std::move(m_image);
}

bool RecordFile::Open(const wchar_t* path, Mode mode)
{
    Close();
    if (!path)
        return false;
    FileRef file = OpenPlatformFile(path, mode == Mode::Write   ? OpenMode::Create
                                          : mode == Mode::Read ? OpenMode::Read
                                                               : OpenMode::Hold);
#ifdef _WIN32
    if (!file)
        return false;
    m_handle = file;
#else
    if (file < 0)
        return false;
    m_fd = file;
#endif
    m_buffer.assign(kBufferSize, 0);
    m_cursor = m_end = 0;
    m_writing = mode == Mode::Write;
    m_writeFailed = false;
    m_keepBytesRead = mode == Mode::Rewrite;
    m_bytesRead.clear();
    // The bytes of a held file are kept as they are read: room for all of
    // them at once spares copying them over as they grow. Without the room
    // they are kept as they come.
    uint64_t size = 0;
    if (m_keepBytesRead && PlatformFileSize(NORVAK_FILE_REF(), &size) &&
        size <= m_bytesRead.max_size()) {
        try {
            m_bytesRead.reserve(static_cast<size_t>(size));
        } catch (const std::bad_alloc&) {
        }
    }
    return true;
}

bool RecordFile::Close()
{
    if (!IsOpen())
        return false;
    bool ok = true;
    if (m_writing) {
        ok = Flush() && !m_writeFailed;
        if (!m_toImage)
            ok = SyncPlatformFile(NORVAK_FILE_REF()) && ok;
    }
    if (m_toImage) {
        m_toImage = false;
    } else {
        ok = ClosePlatformFile(NORVAK_FILE_REF()) && ok;
#ifdef _WIN32
        m_handle = nullptr;
#else
        m_fd = -1;
#endif
    }
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_cursor = m_end = 0;
    m_keepBytesRead = false;
    m_bytesRead.clear();
    m_bytesRead.shrink_to_fit();
    return ok;
}

// Moves the unread bytes to the start and reads behind them whatever fits;
// true only if afterwards at least `needed` bytes are buffered.
bool RecordFile::Refill(size_t needed)
{
    if (!IsOpen() || m_writing || m_toImage || needed > kBufferSize)
        return false;
    size_t unread = m_end - m_cursor;
    std::memmove(m_buffer.data(), m_buffer.data() + m_cursor, unread);
    m_cursor = 0;
    m_end = unread;
    long long got = ReadPlatformFile(NORVAK_FILE_REF(), m_buffer.data() + unread,
                                     kBufferSize - unread);
    if (got <= 0)
        return false;
    if (m_keepBytesRead)
        m_bytesRead.insert(m_bytesRead.end(), m_buffer.data() + unread,
                           m_buffer.data() + unread + got);
    m_end += static_cast<size_t>(got);
    return m_end >= needed;
}

bool RecordFile::ReadBytes(void* destination, size_t count)
{
    if (!IsOpen() || m_writing)
        return false;
    if (count == 0)
        return true;  // nothing to copy, and destination may be null
    if (m_end - m_cursor < count && !Refill(count))
        return false;
    std::memcpy(destination, m_buffer.data() + m_cursor, count);
    m_cursor += count;
    return true;
}

bool RecordFile::ReadUInt32(uint32_t* value)
{
    uint8_t b[4];
    if (!ReadBytes(b, sizeof b))
        return false;
    *value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool RecordFile::ReadInt64(int64_t* value)
{
    uint8_t b[8];
    if (!ReadBytes(b, sizeof b))
        return false;
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | b[i];
    *value = static_cast<int64_t>(v);
    return true;
}

bool RecordFile::ReadString(std::optional<std::wstring>* text)
{
    uint32_t length = 0;
    if (!ReadUInt32(&length))
        return false;
    if (length == 0) {
        text->reset();
        return true;
    }
    // Checked before anything is allocated: a damaged length cannot make
    // us reserve more than one buffer.
    if (length > kBufferSize)
        return false;
    if (m_end - m_cursor < length && !Refill(length))
        return false;
    const uint8_t* bytes = m_buffer.data() + m_cursor;
    size_t units = 0;
    while (units < length / 2 && (bytes[2 * units] | bytes[2 * units + 1]) != 0)
        ++units;
    std::wstring value(units, L'\0');
    for (size_t i = 0; i < units; ++i)
        value[i] = static_cast<wchar_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    m_cursor += length;
    *text = std::move(value);
    return true;
}

bool RecordFile::AtEnd() const
{
    return IsOpen() && !m_toImage && PlatformPositionIsEnd(NORVAK_FILE_REF());
}

size_t RecordFile::TakeFromWriteLimit(size_t count)
{
    if (m_writeLimit == kNoWriteLimit)
        return count;
    const size_t allowed = count > m_writeLimit ? static_cast<size_t>(m_writeLimit) : count;
    m_writeLimit -= allowed;
    return allowed;
}

// A write past the limit puts out what the limit lets through, then fails,
// as a disk does that fills up half way.
bool RecordFile::WriteToFile(const uint8_t* data, size_t count)
{
    if (m_toImage) {
        m_image.insert(m_image.end(), data, data + count);
        return true;
    }
    const size_t allowed = TakeFromWriteLimit(count);
    return WritePlatformFile(NORVAK_FILE_REF(), data, allowed) && allowed == count;
}

bool RecordFile::RewriteInPlace(const std::vector<uint8_t>& image)
{
    if (!IsOpen() || m_writing || m_toImage || !m_keepBytesRead ||
        image.size() > m_bytesRead.size())
        return false;
    const FileRef file = NORVAK_FILE_REF();
    if (SeekPlatformFileStart(file) && WriteToFile(image.data(), image.size()) &&
        CutPlatformFile(file))
        return SyncPlatformFile(file);
    // The file still has its length: the old bytes fit where they were.
    if (SeekPlatformFileStart(file))
        WritePlatformFile(file, m_bytesRead.data(), m_bytesRead.size());
    SyncPlatformFile(file);
    return false;
}

bool RecordFile::Flush()
{
    if (!IsOpen() || !m_writing)
        return false;
    bool ok = m_end == 0 || WriteToFile(m_buffer.data(), m_end);
    m_cursor = m_end = 0;
    if (!ok)
        m_writeFailed = true;
    return ok;
}

bool RecordFile::WriteBytes(const void* source, size_t count)
{
    if (!IsOpen() || !m_writing)
        return false;
    const uint8_t* data = static_cast<const uint8_t*>(source);
    // Fill the buffer piece by piece; a field that does not fit what is
    // free spills over a flush rather than past the buffer's end.
    while (count > 0) {
        if (m_end == kBufferSize && !Flush())
            return false;
        size_t piece = std::min(count, kBufferSize - m_end);
        std::memcpy(m_buffer.data() + m_end, data, piece);
        m_end += piece;
        data += piece;
        count -= piece;
    }
    return true;
}

bool RecordFile::WriteUInt32(uint32_t value)
{
    uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return WriteBytes(b, sizeof b);
}

bool RecordFile::WriteInt64(int64_t value)
{
    uint64_t v = static_cast<uint64_t>(value);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = uint8_t(v >> (8 * i));
    return WriteBytes(b, sizeof b);
}

namespace {

bool NeedsSurrogatePair(uint32_t c)
{
    return c > 0xFFFF && c <= 0x10FFFF;
}

}  // namespace

bool RecordFile::WriteString(const std::optional<std::wstring>& text)
{
    // UTF-16LE units; a code point beyond 16 bits (only where wchar_t is
    // wider) becomes a surrogate pair.
    size_t size = 0;
    if (text)
        for (wchar_t ch : *text)
            size += NeedsSurrogatePair(static_cast<uint32_t>(ch)) ? 4 : 2;
    if (size > kBufferSize)
        return false;
    // Keep a field within one buffer where it fits, as the reader takes it.
    if (size + 4 > kBufferSize - m_end && !Flush())
        return false;
    if (!WriteUInt32(static_cast<uint32_t>(size)))
        return false;
    if (!text)
        return true;
    // Encoded a piece at a time straight into the buffer's input.
    uint8_t piece[256];
    size_t used = 0;
    for (wchar_t ch : *text) {
        if (used + 4 > sizeof piece) {
            if (!WriteBytes(piece, used))
                return false;
            used = 0;
        }
        uint32_t c = static_cast<uint32_t>(ch);
        if (NeedsSurrogatePair(c)) {
            c -= 0x10000;
            const uint32_t high = 0xD800 | (c >> 10), low = 0xDC00 | (c & 0x3FF);
            piece[used++] = uint8_t(high);
            piece[used++] = uint8_t(high >> 8);
            piece[used++] = uint8_t(low);
            piece[used++] = uint8_t(low >> 8);
        } else {
            piece[used++] = uint8_t(c);
            piece[used++] = uint8_t(c >> 8);
        }
    }
    return WriteBytes(piece, used);
}

#ifdef _WIN32

namespace {

struct LocalMemoryFree {
    void operator()(void* memory) const { LocalFree(memory); }
};

bool ReadBasicInfo(HANDLE file, FILE_BASIC_INFO* info)
{
    return GetFileInformationByHandleEx(file, FileBasicInfo, info, sizeof *info) != 0;
}

// Whether the copy took the creation time and, when asked, the attributes.
bool CarriesIdentity(HANDLE copy, const FILE_BASIC_INFO& original, bool attributes)
{
    FILE_BASIC_INFO now = {};
    return ReadBasicInfo(copy, &now) &&
           now.CreationTime.QuadPart == original.CreationTime.QuadPart &&
           (!attributes || now.FileAttributes == original.FileAttributes);
}

}  // namespace

RecordFile::ReplaceResult RecordFile::ReplaceHeldFile(const wchar_t* path, const wchar_t* copyPath,
                                                      const std::vector<uint8_t>& image,
                                                      bool requireIdentity)
{
    if (!IsOpen() || m_writing || m_toImage || !path || !copyPath)
        return ReplaceResult::NoCopy;
    const HANDLE held = static_cast<HANDLE>(m_handle);
    FILE_BASIC_INFO original = {};
    PSID owner = nullptr, group = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR rawSecurity = nullptr;
    if (!ReadBasicInfo(held, &original) ||
        GetSecurityInfo(held, SE_FILE_OBJECT,
                        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                            DACL_SECURITY_INFORMATION,
                        &owner, &group, &dacl, nullptr, &rawSecurity) != ERROR_SUCCESS)
        return ReplaceResult::NoCopy;
    const std::unique_ptr<void, LocalMemoryFree> security(rawSecurity);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(rawSecurity, &control, &revision);

    HANDLE copy = CreateFileW(copyPath, GENERIC_READ | GENERIC_WRITE | WRITE_DAC | WRITE_OWNER, 0,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (copy == INVALID_HANDLE_VALUE)
        return ReplaceResult::NoCopy;
    auto giveUp = [&](ReplaceResult result) {
        CloseHandle(copy);
        DeleteFileW(copyPath);
        return result;
    };

    // The copy stands for the service's file only with its creation time,
    // attributes, owner and access rules; ReplaceFileW merges them where it
    // can, and they are given here as well where it does not.
    FILE_BASIC_INFO identity = {};
    identity.CreationTime = original.CreationTime;
    if (!SetFileInformationByHandle(copy, FileBasicInfo, &identity, sizeof identity) ||
        !CarriesIdentity(copy, original, false)) {
        if (requireIdentity)
            return giveUp(ReplaceResult::NoCopy);
    }
    const SECURITY_INFORMATION rules =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                       : UNPROTECTED_DACL_SECURITY_INFORMATION);
    if (SetSecurityInfo(copy, SE_FILE_OBJECT, rules, owner, group, dacl, nullptr) != ERROR_SUCCESS &&
        requireIdentity)
        return giveUp(ReplaceResult::NoCopy);

    const size_t allowed = TakeFromWriteLimit(image.size());
    if (!WritePlatformFile(copy, image.data(), allowed) || allowed != image.size() ||
        !FlushFileBuffers(copy))
        return giveUp(ReplaceResult::Failed);
    // The attributes last: writing may have marked the copy for archiving.
    identity.FileAttributes = original.FileAttributes ? original.FileAttributes
                                                      : FILE_ATTRIBUTE_NORMAL;
    if ((!SetFileInformationByHandle(copy, FileBasicInfo, &identity, sizeof identity) ||
         !CarriesIdentity(copy, original, true)) &&
        requireIdentity)
        return giveUp(ReplaceResult::NoCopy);
    CloseHandle(copy);

    if (ReplaceFileW(path, copyPath, nullptr, 0, nullptr, nullptr))
        return ReplaceResult::Replaced;
    // The old file has left its name but the copy did not take it: the
    // copy, complete and flushed, goes there now.
    if (GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
        MoveFileExW(copyPath, path, MOVEFILE_WRITE_THROUGH))
        return ReplaceResult::Replaced;
    DeleteFileW(copyPath);
    return ReplaceResult::Failed;
}

#else

RecordFile::ReplaceResult RecordFile::ReplaceHeldFile(const wchar_t* path, const wchar_t* copyPath,
                                                      const std::vector<uint8_t>& image,
                                                      bool requireIdentity)
{
    struct stat original;
    if (!IsOpen() || m_writing || m_toImage || !path || !copyPath || fstat(m_fd, &original) != 0)
        return ReplaceResult::NoCopy;
    const std::string copyName = Utf8Path(copyPath);
    const int copy = open(copyName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (copy < 0)
        return ReplaceResult::NoCopy;
    auto giveUp = [&](ReplaceResult result) {
        close(copy);
        unlink(copyName.c_str());
        return result;
    };
    // A native file has no creation time to keep: its mode and owner stand
    // for the service's file.
    if ((fchmod(copy, original.st_mode & 07777) != 0 ||
         fchown(copy, original.st_uid, original.st_gid) != 0) &&
        requireIdentity)
        return giveUp(ReplaceResult::NoCopy);
    const size_t allowed = TakeFromWriteLimit(image.size());
    if (!WritePlatformFile(copy, image.data(), allowed) || allowed != image.size() || fsync(copy) != 0)
        return giveUp(ReplaceResult::Failed);
    close(copy);
    if (std::rename(copyName.c_str(), Utf8Path(path).c_str()) == 0)
        return ReplaceResult::Replaced;
    unlink(copyName.c_str());
    return ReplaceResult::Failed;
}

#endif

bool ReplaceRecordFile(const wchar_t* source, const wchar_t* target)
{
#ifdef _WIN32
    return MoveFileExW(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(Utf8Path(source).c_str(), Utf8Path(target).c_str()) == 0;
#endif
}

bool RemoveRecordFile(const wchar_t* path)
{
#ifdef _WIN32
    return DeleteFileW(path) != 0;
#else
    return unlink(Utf8Path(path).c_str()) == 0;
#endif
}
