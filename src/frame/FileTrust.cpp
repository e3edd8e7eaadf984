#include "frame/FileTrust.h"

#include <shlwapi.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "system/Trace.h"

const wchar_t kExpectedSignerName[] = NORVAK_SIGNER_NAME;

namespace {

// One WinVerifyTrust run over an open file. The verifier keeps its state
// (the signature, the signer's certificate and chain) until this object
// ends, so that the signer can be examined after the verdict.
class TrustVerification {
public:
    TrustVerification(const std::wstring& path, HANDLE file)
    {
        m_file.cbStruct = sizeof m_file;
        m_file.pcwszFilePath = path.c_str();
        m_file.hFile = file;  // checks the very file that stays open, not a second open by name
        m_data.cbStruct = sizeof m_data;
        m_data.dwUIChoice = WTD_UI_NONE;
        m_data.fdwRevocationChecks = WTD_REVOKE_NONE;
        m_data.dwUnionChoice = WTD_CHOICE_FILE;
        m_data.pFile = &m_file;
        m_data.dwStateAction = WTD_STATEACTION_VERIFY;
        m_status = WinVerifyTrust(NoUi(), &m_action, &m_data);
    }
    ~TrustVerification()
    {
        m_data.dwStateAction = WTD_STATEACTION_CLOSE;
        WinVerifyTrust(NoUi(), &m_action, &m_data);
    }
    TrustVerification(const TrustVerification&) = delete;
    TrustVerification& operator=(const TrustVerification&) = delete;

    LONG Status() const { return m_status; }

    // The first signer with its certificate chain, or null.
    CRYPT_PROVIDER_SGNR* Signer() const
    {
        CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(m_data.hWVTStateData);
        return provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    }

private:
    static HWND NoUi() { return static_cast<HWND>(INVALID_HANDLE_VALUE); }

    GUID m_action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    WINTRUST_FILE_INFO m_file{};
    WINTRUST_DATA m_data{};
    LONG m_status = TRUST_E_FAIL;
};

// What WinVerifyTrust's answer means for the page.
TrustResult FromVerifyStatus(LONG status)
{
    switch (static_cast<HRESULT>(status)) {
    case ERROR_SUCCESS:
        return TrustResult::Trusted;
    case TRUST_E_NOSIGNATURE:
    case TRUST_E_SUBJECT_FORM_UNKNOWN:  // not a file that can carry a signature
        return TrustResult::NoSignature;
    case TRUST_E_BAD_DIGEST:
    case CRYPT_E_HASH_VALUE:
    case NTE_BAD_SIGNATURE:
        return TrustResult::BadDigest;
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_UNTRUSTEDTESTROOT:
    case CERT_E_CHAINING:
    case CERT_E_EXPIRED:
    case CERT_E_VALIDITYPERIODNESTING:
    case CERT_E_REVOKED:
    case CERT_E_REVOCATION_FAILURE:
    case CERT_E_CRITICAL:
    case CERT_E_INVALID_POLICY:
    case CERT_E_INVALID_NAME:
    case TRUST_E_BASIC_CONSTRAINTS:
    case TRUST_E_CERT_SIGNATURE:
    case TRUST_E_NO_SIGNER_CERT:
    case TRUST_E_EXPLICIT_DISTRUST:
    case TRUST_E_SUBJECT_NOT_TRUSTED:
        return TrustResult::UntrustedChain;
    case CERT_E_WRONG_USAGE:
        return TrustResult::NoCodeSigningUsage;
    default:
        return TrustResult::Error;
    }
}

// Whether the certificate's own extended key usage extension names code
// signing. A certificate without the extension does not qualify.
bool HasCodeSigningUsage(PCCERT_CONTEXT cert)
{
    const DWORD flags = CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG;
    DWORD size = 0;
    if (!CertGetEnhancedKeyUsage(cert, flags, nullptr, &size) || size == 0) return false;
    std::vector<BYTE> buffer(size);
    auto* usage = reinterpret_cast<CERT_ENHKEY_USAGE*>(buffer.data());
    if (!CertGetEnhancedKeyUsage(cert, flags, usage, &size)) return false;
    for (DWORD i = 0; i < usage->cUsageIdentifier; ++i) {
        if (std::strcmp(usage->rgpszUsageIdentifier[i], szOID_PKIX_KP_CODE_SIGNING) == 0)
            return true;
    }
    return false;
}

// The subject's simple display name (its common name when it has one).
std::wstring SimpleDisplayName(PCCERT_CONTEXT cert)
{
    const DWORD length = CertGetNameStringW(cert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr,
                                            nullptr, 0);
    if (length <= 1) return std::wstring();
    std::wstring name(length, L'\0');
    CertGetNameStringW(cert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, &name[0], length);
    name.resize(length - 1);
    return name;
}

// The checks beyond WinVerifyTrust's verdict, which may accept any signer
// that signed the file: a chain without errors up to a trusted root, a
// certificate made for code signing, and the expected name, exactly.
TrustResult CheckSigner(CRYPT_PROVIDER_SGNR* signer, const wchar_t* expectedSigner)
{
    if (!signer || !signer->pChainContext) return TrustResult::Error;
    const CRYPT_PROVIDER_CERT* leaf = WTHelperGetProvCertFromChain(signer, 0);
    if (!leaf || !leaf->pCert) return TrustResult::Error;

    // A chain built for code signing reports a wrong usage as a chain error
    // too; that one is told as what it is.
    const DWORD chainErrors = signer->pChainContext->TrustStatus.dwErrorStatus;
    if (chainErrors & ~CERT_TRUST_IS_NOT_VALID_FOR_USAGE) return TrustResult::UntrustedChain;
    if (chainErrors != CERT_TRUST_NO_ERROR || !HasCodeSigningUsage(leaf->pCert))
        return TrustResult::NoCodeSigningUsage;

    // An empty expected name is a broken build setting; it accepts nobody.
    if (!expectedSigner || !*expectedSigner) return TrustResult::WrongSigner;
    return SimpleDisplayName(leaf->pCert) == expectedSigner ? TrustResult::Trusted
                                                            : TrustResult::WrongSigner;
}

const wchar_t* TrustResultName(TrustResult result)
{
    switch (result) {
    case TrustResult::Trusted: return L"Trusted";
    case TrustResult::CannotOpen: return L"CannotOpen";
    case TrustResult::NoSignature: return L"NoSignature";
    case TrustResult::BadDigest: return L"BadDigest";
    case TrustResult::UntrustedChain: return L"UntrustedChain";
    case TrustResult::NoCodeSigningUsage: return L"NoCodeSigningUsage";
    case TrustResult::WrongSigner: return L"WrongSigner";
    case TrustResult::Error: return L"Error";
    }
    return L"Error";
}

TrustResult OpenAndVerify(const std::wstring& fullPath, const wchar_t* expectedSigner,
                          UniqueHandle& heldFile)
{
    // Only a full path names one file whatever the current folder is.
    if (fullPath.empty() || PathIsRelativeW(fullPath.c_str())) return TrustResult::CannotOpen;

    // Sharing reading only: the loader and the process creator can still
    // read and map the file, but nobody can write, rename or delete it
    // while it is held, and a file that someone has open for writing fails here.
    UniqueHandle file(CreateFileW(fullPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return TrustResult::CannotOpen;

    TrustResult result;
    {
        TrustVerification verification(fullPath, file.get());
        result = FromVerifyStatus(verification.Status());
        if (result == TrustResult::Trusted)
            result = CheckSigner(verification.Signer(), expectedSigner);
    }
    if (result == TrustResult::Trusted) heldFile = std::move(file);
    return result;
}

}  // namespace

VerifiedFile::VerifiedFile(VerifiedFile&& other) noexcept
    : m_hFile(std::move(other.m_hFile)),
      m_path(std::move(other.m_path))
{
    other.m_path.clear();
}

VerifiedFile& VerifiedFile::operator=(VerifiedFile&& other) noexcept
{
    if (this != &other) {
        Close();
        m_hFile = std::move(other.m_hFile);
        m_path = std::move(other.m_path);
        other.m_path.clear();
    }
    return *this;
}

TrustResult VerifiedFile::Open(const std::wstring& fullPath, const wchar_t* expectedSigner)
{
    Close();
    TrustResult result = TrustResult::Error;
    try {
        UniqueHandle held;  // closes the file if the path cannot be kept
        result = OpenAndVerify(fullPath, expectedSigner, held);
        if (result == TrustResult::Trusted) {
            m_path = fullPath;
            m_hFile = std::move(held);
        }
    } catch (const std::bad_alloc&) {
        m_path.clear();
        result = TrustResult::Error;
    }
    if (result != TrustResult::Trusted)
        TraceRefusal(L"file not trusted", TrustResultName(result), L": ", fullPath);
    return result;
}

bool VerifiedFile::IsSameFileAs(const std::wstring& path) const
{
    if (!IsOpen() || path.empty()) return false;
    // Attributes only, sharing everything: opening it disturbs nobody.
    UniqueHandle other(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION held{}, found{};
    return other.valid() && GetFileInformationByHandle(m_hFile, &held) &&
           GetFileInformationByHandle(other, &found) &&
           held.dwVolumeSerialNumber == found.dwVolumeSerialNumber &&
           held.nFileIndexHigh == found.nFileIndexHigh && held.nFileIndexLow == found.nFileIndexLow;
}

HMODULE LoadVerifiedLibrary(const VerifiedFile& file)
{
    if (!file.IsOpen()) return nullptr;
    HMODULE module = LoadLibraryExW(file.Path().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) return nullptr;
    // The held file cannot be renamed or rewritten, but a folder on its path
    // may be, and a module of that name may already be loaded from
    // elsewhere: the loaded module must be the checked file.
    wchar_t loaded[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, loaded, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || !file.IsSameFileAs(std::wstring(loaded, length))) {
        TraceRefusal(L"loaded module is not the checked file", file.Path());
        FreeLibrary(module);
        return nullptr;
    }
    return module;
}

void VerifiedFile::Close()
{
    m_hFile.reset();
    m_path.clear();
}
