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
    // Opens an existing file to read it and then perhaps write it back whole,
    // holding it until Close: nobody else may open it for writing meanwhile.
    // Readers and a delete are let in, since a replace of the held file
    // opens it for reading and removes it. Every byte read is kept.
    bool OpenForRewrite(const wchar_t* path);
    // Writing into memory instead of a file: the bytes of a whole file
    // image, taken with TakeImage.
    bool CreateImage();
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

    // A file opened with OpenForRewrite: the bytes read from it so far.
    const std::vector<uint8_t>& BytesRead() const { return m_bytesRead; }
    // The image written since CreateImage; the writer is closed.
    std::vector<uint8_t> TakeImage();

    // Writes image over the held file from its start, ends the file there
    // and makes it durable with one flush. The image must not be longer
    // than the file, so this needs no new space. When a write fails the
    // bytes read are put back and the length stays; false then.
    bool RewriteInPlace(const std::vector<uint8_t>& image);

    // What ReplaceHeldFile did.
    enum class ReplaceResult {
        Replaced,  // the copy is in the held file's place
        NoCopy,    // no copy that could stand for the file could be made; nothing changed
        Failed,    // the copy could not be written or put in place; the file is as it was
    };
    // Writes image to copyPath (replacing whatever is there), gives the copy
    // the held file's attributes, creation time, owner and access rules, and
    // puts it in the place of path while this still holds it. With
    // requireIdentity, a copy that does not take all of them is removed and
    // NoCopy returned. Counts against the write limit.
    ReplaceResult ReplaceHeldFile(const wchar_t* path, const wchar_t* copyPath,
                                  const std::vector<uint8_t>& image, bool requireIdentity);

    // Stands in for a full disk in tests: once this many more bytes have
    // reached the file, every further write fails (a write that crosses
    // the limit puts out the bytes up to it).
    void SetWriteLimit(uint64_t bytes) { m_writeLimit = bytes; }

private:
    enum class Mode { Read, Write, Rewrite };
    bool Open(const wchar_t* path, Mode mode);
    bool Refill(size_t needed);
    bool WriteToFile(const uint8_t* data, size_t count);
    // Of count bytes about to be written, how many the write limit lets
    // through; they are taken off it.
    size_t TakeFromWriteLimit(size_t count);

#ifdef _WIN32
    void* m_handle = nullptr;  // INVALID_HANDLE_VALUE when closed
#else
    int m_fd = -1;
#endif
    bool m_writing = false;
    bool m_writeFailed = false;         // a flush of this writer lost bytes
    bool m_toImage = false;             // a writer into m_image instead of a file
    bool m_keepBytesRead = false;       // opened with OpenForRewrite
    std::vector<uint8_t> m_image;
    std::vector<uint8_t> m_bytesRead;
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
