// The buffered reader and writer of the service's binary record files (the
// protection log and the program whitelist). A file is read or written in
// pieces of at most 4096 bytes; a field is always taken from the buffer
// whole. A string field is a uint32 byte length followed by that many bytes
// of UTF-16LE text without terminator; length 0 means "no string".
// Free of window code, so it also compiles natively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class RecordFile {
public:
    static constexpr size_t kBufferSize = 4096;
    static constexpr uint64_t kNoWriteLimit = UINT64_MAX;

    RecordFile() = default;
    ~RecordFile();  // closes; a writer flushes first
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens an existing file for reading, with read and write access and no
    // sharing, so that nobody else changes it while it is read. False when it
    // is missing or another process holds it.
    bool OpenExisting(const wchar_t* path);
    // Creates the file for writing, emptying it when it exists.
    bool Create(const wchar_t* path);
    bool IsOpen() const;

    // Reading. Each returns false, leaving the destination as it was, when
    // the file cannot supply the whole field.
    bool ReadBytes(void* destination, size_t count);
    bool ReadUInt32(uint32_t* value);
    bool ReadInt64(int64_t* value);
    // A string field: nullopt for length 0, otherwise the text up to its first
    // zero unit (an odd last byte is dropped). Lengths over kBufferSize fail
    // before anything is allocated, since such a field can never be buffered.
    bool ReadString(std::optional<std::wstring>* text);
    // True when everything of the file has been read into the buffer.
    bool AtEnd() const;

    // Writing. Any amount of bytes may be written: what does not fit the
    // buffer goes out through flushes, never past the buffer's end.
    bool WriteBytes(const void* source, size_t count);
    bool WriteUInt32(uint32_t value);
    bool WriteInt64(int64_t value);
    // Writes the length 2 × units (0 for nullopt or empty) and the UTF-16LE
    // units. A text over kBufferSize bytes is refused (false, nothing
    // written), since no reader could take it back.
    bool WriteString(const std::optional<std::wstring>& text);
    // Writes the waiting bytes; true only if all of them reached the file.
    // The buffer is emptied either way.
    bool Flush();

    // A writer flushes and makes the data durable before the handle goes;
    // true when all of that succeeded (a reader: when the handle closed).
    bool Close();

    // Stands in for a full disk in tests: once this many more bytes have
    // reached the file, every further write fails.
    void SetWriteLimit(uint64_t bytes) { m_writeLimit = bytes; }

private:
    bool Open(const wchar_t* path, bool create);
    bool Refill(size_t needed);
    bool WriteToFile(const uint8_t* data, size_t count);

#ifdef _WIN32
    void* m_handle = nullptr;  // INVALID_HANDLE_VALUE when closed
#else
    int m_fd = -1;
#endif
    bool m_writing = false;
    bool m_writeFailed = false;         // a flush of this writer lost bytes
    std::vector<uint8_t> m_buffer;      // kBufferSize bytes while open
    size_t m_cursor = 0;                // next byte to read
    size_t m_end = 0;                   // end of valid (read) or waiting (write) bytes
    uint64_t m_writeLimit = kNoWriteLimit;
};

// Replaces target with source (both in the same folder), atomically where
// the file system allows. False leaves both where they were.
bool ReplaceRecordFile(const wchar_t* source, const wchar_t* target);
// Removes a file; false when it could not be removed (or was not there).
bool RemoveRecordFile(const wchar_t* path);
