// Integrity of the maker's module files: before the page loads the
// driver-control library or starts the tray program it checks the file's
// Authenticode signature, the signer's chain up to a trusted root, the
// code-signing usage of the signer's certificate and the signer's name.
#pragma once

#include <windows.h>

#include <string>

#include "toolkit/Handle.h"

// The signer name that the maker's files must carry (a build setting).
extern const wchar_t kExpectedSignerName[];

enum class TrustResult {
    Trusted,
    CannotOpen,          // missing, a folder, or open elsewhere for writing
    NoSignature,
    BadDigest,           // the file changed after it was signed
    UntrustedChain,      // self-signed, unknown root, expired or revoked
    NoCodeSigningUsage,  // the signer's certificate is not for code signing
    WrongSigner,         // signed, trusted, but by another name
    Error,
};

// A file held open from its check until it has been loaded or started:
// the handle shares reading only, so nobody can write, rename or delete the
// file in between. Move-only; the handle closes with the object.
class VerifiedFile {
public:
    VerifiedFile() = default;
    ~VerifiedFile() { Close(); }
    VerifiedFile(VerifiedFile&& other) noexcept;
    VerifiedFile& operator=(VerifiedFile&& other) noexcept;
    VerifiedFile(const VerifiedFile&) = delete;
    VerifiedFile& operator=(const VerifiedFile&) = delete;

    // Opens the file at a full path and checks it; the file stays open only
    // when the result is Trusted.
    TrustResult Open(const std::wstring& fullPath,
                     const wchar_t* expectedSigner = kExpectedSignerName);
    bool IsOpen() const { return m_hFile.valid(); }
    const std::wstring& Path() const { return m_path; }
    // Whether the file open at path is the very file that is held, and not
    // one that took its place through a renamed folder.
    bool IsSameFileAs(const std::wstring& path) const;
    void Close();

private:
    UniqueHandle m_hFile;
    std::wstring m_path;
};

// Loads a held file as a library, by its full path, and makes sure that the
// module mapped is the held file itself; otherwise frees it again. Null when
// the file is not held or the module is another file.
HMODULE LoadVerifiedLibrary(const VerifiedFile& file);
