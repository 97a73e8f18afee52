/*
 * Encrypts and decrypts with AES in CBC mode through the Windows CryptoAPI. A provider context is
 * acquired at construction, then a key is imported, then an IV is set; encryption and decryption
 * refuse to run until both key and IV are there, and a new key drops the old IV. The two-buffer
 * operations copy their input to the output buffer and call the in-place ones. Nearly all
 * operations run inside one wrapper, which turns a failure into either an exception or a false
 * return with the thread's last error, depending on the object's flags.
 */
#include "windows/crypto/WinAES.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// The AES block size in bytes, and so the IV size, whatever the key length.
constexpr unsigned kBlock = 16;

struct ProviderRow {
    const wchar_t* name;
    DWORD type;
    DWORD flags;
};

// Tried from top to bottom: for each provider name, first open an existing container, then create
// one. The "(Prototype)" name is the one Windows XP uses. The index of the row that worked is
// remembered, so the order matters only while acquiring.
constexpr ProviderRow kProviders[] = {
    {L"Microsoft Enhanced RSA and AES Cryptographic Provider", PROV_RSA_AES, 0},
    {L"Microsoft Enhanced RSA and AES Cryptographic Provider", PROV_RSA_AES, CRYPT_NEWKEYSET},
    {L"Microsoft Enhanced RSA and AES Cryptographic Provider (Prototype)", PROV_RSA_AES, 0},
    {L"Microsoft Enhanced RSA and AES Cryptographic Provider (Prototype)", PROV_RSA_AES, CRYPT_NEWKEYSET},
};

// The one list of error codes that have a name; a code added here gets its row in the table below.
#define VTL_WINAES_ERRORS(X)                                                                                           \
    X(ERROR_ACCESS_DENIED)                                                                                             \
    X(ERROR_INVALID_HANDLE)                                                                                            \
    X(ERROR_DEV_NOT_EXIST)                                                                                             \
    X(ERROR_INVALID_PARAMETER)                                                                                         \
    X(NTE_BAD_UID)                                                                                                     \
    X(NTE_BAD_HASH)                                                                                                    \
    X(NTE_BAD_KEY)                                                                                                     \
    X(NTE_BAD_LEN)                                                                                                     \
    X(NTE_BAD_DATA)                                                                                                    \
    X(NTE_BAD_VER)                                                                                                     \
    X(NTE_BAD_ALGID)                                                                                                   \
    X(NTE_BAD_FLAGS)                                                                                                   \
    X(NTE_BAD_TYPE)                                                                                                    \
    X(NTE_BAD_KEY_STATE)                                                                                               \
    X(NTE_BAD_HASH_STATE)                                                                                              \
    X(NTE_NO_KEY)                                                                                                      \
    X(NTE_NO_MEMORY)                                                                                                   \
    X(NTE_EXISTS)                                                                                                      \
    X(NTE_PERM)                                                                                                        \
    X(NTE_NOT_FOUND)                                                                                                   \
    X(NTE_DOUBLE_ENCRYPT)                                                                                              \
    X(NTE_BAD_PROVIDER)                                                                                                \
    X(NTE_BAD_PROV_TYPE)                                                                                               \
    X(NTE_BAD_KEYSET)                                                                                                  \
    X(NTE_PROV_TYPE_NOT_DEF)                                                                                           \
    X(NTE_PROV_TYPE_ENTRY_BAD)                                                                                         \
    X(NTE_KEYSET_NOT_DEF)                                                                                              \
    X(NTE_KEYSET_ENTRY_BAD)                                                                                            \
    X(NTE_BAD_KEYSET_PARAM)                                                                                            \
    X(NTE_FAIL)                                                                                                        \
    X(NTE_SYS_ERR)                                                                                                     \
    X(NTE_SILENT_CONTEXT)                                                                                              \
    X(NTE_FIXEDPARAMETER)                                                                                              \
    X(NTE_INVALID_HANDLE)                                                                                              \
    X(NTE_INVALID_PARAMETER)                                                                                           \
    X(NTE_BUFFER_TOO_SMALL)                                                                                            \
    X(NTE_BUFFERS_OVERLAP)                                                                                             \
    X(NTE_DECRYPTION_FAILURE)                                                                                          \
    X(NTE_INTERNAL_ERROR)

struct ErrorRow {
    DWORD code;
    const char* name;
};

// #code keeps the macro's spelling as text while the other use expands to its value. The cast is
// needed because the NTE_ codes are negative signed numbers, which a braced initializer would not
// narrow to DWORD.
#define VTL_WINAES_ERROR_ROW(code) {static_cast<DWORD>(code), #code},
constexpr ErrorRow kErrorNames[] = {VTL_WINAES_ERRORS(VTL_WINAES_ERROR_ROW)};
#undef VTL_WINAES_ERROR_ROW

// Raises the failure of a check, which sets the thread's last error when `error` is given.
[[noreturn]] void fail(const char* message, DWORD error = 0)
{
    throw WinAESException(message, error);
}

// Raises the provider's failure: the message, the error's name and its code.
[[noreturn]] void failWithError(const char* message, DWORD error)
{
    char code[16] = {};
    // At most eight hex digits, so the buffer is large enough. A two-buffer encryption without a
    // key ends with "NTE_BAD_KEY (0x80090003)".
    std::snprintf(code, sizeof code, "%lX", static_cast<unsigned long>(error));
    throw WinAESException(std::string(message) + WinAES::ErrorName(error) + " (0x" + code + ")", error);
}

// Whether the in-place step of a two-buffer operation failed, whichever way it reports; `error`
// gets its error.
template <class Step>
bool fails(Step step, DWORD& error)
{
    try {
        // A step that returned false has left its code in the thread's last error, which must be
        // read before another call changes it; a step that threw carries the code in its
        // exception.
        if (step()) return false;
        error = GetLastError();
    } catch (const WinAESException& inner) {
        error = inner.error();
    }
    return true;
}

// Compares the buffers as integer addresses, since ordering pointers into different arrays is not
// defined in C++. At least one byte must lie between them: 16 bytes at 0x1000 are apart from a
// buffer at 0x1011, but not from one at 0x1010.
bool apart(const void* a, unsigned aSize, const void* b, unsigned bSize)
{
    const auto first = reinterpret_cast<std::uintptr_t>(a);
    const auto second = reinterpret_cast<std::uintptr_t>(b);
    return first + aSize < second || second + bSize < first;
}

// Sizes are in bytes, not bits: 32 selects AES-256, while 256 gives 0, which the callers treat as
// an invalid key size.
ALG_ID algorithmFor(int keySize)
{
    switch (keySize) {
    case 16: return CALG_AES_128;
    case 24: return CALG_AES_192;
    case 32: return CALG_AES_256;
    default: return 0;
    }
}

// The plain-text key blob handed to the provider, wiped when it goes.
struct KeyBlob {
    // The member order is the layout CryptImportKey reads for a plain-text key: header, key
    // length, key bytes. The array holds the longest AES key, and shorter keys leave its tail
    // unused.
    BLOBHEADER header;
    DWORD size;
    unsigned char key[32];

    // SecureZeroMemory is not optimized away, as a plain memset on a dying object could be. As a
    // destructor it also runs when a failed import throws.
    ~KeyBlob() { SecureZeroMemory(this, sizeof *this); }
};

} // namespace

// Without a container name a fixed temporary one is used and marked for deletion. CreateContainer
// is not implied: without that flag only an existing container can be opened. If acquisition
// fails, ThrowException makes the constructor throw; otherwise the object exists without a
// provider and setting a key fails.
WinAES::WinAES(const wchar_t* container, int flags)
    : mContainer(container ? container : L"Temporary - OK to Delete"),
      mFlags(container ? flags : flags | DeleteContainer)
{
    AcquireContext(mContainer.c_str());
}

WinAES::~WinAES()
{
    // The key goes first, because its handle is not valid once the provider context is released.
    destroyKey();
    if (mProvider) CryptReleaseContext(mProvider, 0);
    // The container is deleted by name through the provider row that opened it, even if it existed
    // before this object. If no row was recorded there is nothing to delete.
    if ((mFlags & DeleteContainer) && mProviderIndex >= 0) {
        HCRYPTPROV removed = 0;
        const ProviderRow& row = kProviders[mProviderIndex];
        // With CRYPT_DELETEKEYSET the call yields no usable handle, so `removed` is not released.
        CryptAcquireContextW(&removed, mContainer.c_str(), row.name, row.type, CRYPT_DELETEKEYSET);
    }
}

// Also forgets the IV, which belongs to the key handle. It can be called with no key set.
void WinAES::destroyKey()
{
    if (mKey) CryptDestroyKey(mKey);
    mKey = 0;
    mIvSet = false;
}

// Runs an operation's body and reports its failure in the way the object was set up for. Only
// WinAESException is handled; other exceptions pass through in both modes.
template <class Body>
bool WinAES::guarded(Body body)
{
    DWORD error = 0;
    try {
        body();
        return true;
    } catch (const WinAESException& failure) {
        if (mFlags & ThrowException) throw;
        error = failure.error();
    }
    // A failure without a code leaves the last error alone, so that zero does not replace what a
    // system call may have put there.
    if (error) SetLastError(error);
    return false;
}

const char* WinAES::ErrorName(DWORD code)
{
    // A linear search is enough for a failure path. Codes outside the list, such as
    // ERROR_INVALID_USER_BUFFER, come back as "Unknown".
    for (const ErrorRow& row : kErrorNames)
        if (row.code == code) return row.name;
    return "Unknown";
}

bool WinAES::AcquireContext(const wchar_t* container)
{
    return guarded([&] {
        for (int index = 0; index < static_cast<int>(std::size(kProviders)); ++index) {
            const ProviderRow& row = kProviders[index];
            // Rows that would create a container are passed over unless the caller asked for
            // creation.
            if ((row.flags & CRYPT_NEWKEYSET) && !(mFlags & CreateContainer)) continue;
            if (CryptAcquireContextW(&mProvider, container, row.name, row.type, row.flags)) {
                mProviderIndex = index;
                return;
            }
        }
        mProvider = 0;
        fail("AcquireContext: CryptAcquireContext failed");
    });
}

bool WinAES::SetKeyWithIv(const unsigned char* key, int keySize, const unsigned char* iv, int ivSize)
{
    return guarded([&] {
        // Dropped before the arguments are checked, so a failed call leaves no earlier key in use.
        destroyKey();
        if (!mProvider) fail("SetKeyWithIv: Provider is not valid");
        if (!key) fail("SetKeyWithIv: Key buffer is not valid");
        if (!algorithmFor(keySize)) fail("SetKeyWithIv: Key size is not valid");
        if (!iv) fail("SetKeyWithIv: IV buffer is not valid");
        if (ivSize != static_cast<int>(kBlock)) fail("SetKeyWithIv: IV size is not valid");
        // SetKey and SetIv may throw or return false depending on the flags. This folds both into
        // false, so that the failure raised below names this method.
        const auto succeeds = [](auto step) {
            try {
                return step();
            } catch (const WinAESException&) {
                return false;
            }
        };
        // The key must come first: SetKey clears the IV, and SetIv needs a key handle to attach
        // to.
        if (!succeeds([&] { return SetKey(key, keySize); })) fail("SetKeyWithIv: SetKey failed");
        if (!succeeds([&] { return SetIv(iv, ivSize); })) fail("SetKeyWithIv: SetIv failed");
    });
}

bool WinAES::SetKey(const unsigned char* key, int keySize)
{
    return guarded([&] {
        // As in SetKeyWithIv, the old key and IV are gone even if the new key is refused, and
        // SetIv has to be called again after each SetKey.
        destroyKey();
        if (!mProvider) fail("SetKey: Provider is not valid");
        if (!key) fail("SetKey: Key buffer is NULL");
        const ALG_ID algorithm = algorithmFor(keySize);
        if (!algorithm) fail("SetKey: Key size is not valid");
        KeyBlob blob{};
        blob.header = {PLAINTEXTKEYBLOB, CUR_BLOB_VERSION, 0, algorithm};
        blob.size = static_cast<DWORD>(keySize);
        if (memcpy_s(blob.key, sizeof blob.key, key, static_cast<size_t>(keySize)) != 0)
            fail("SetKey: Unable to copy key");
        // Covers only the part of the blob in use: 8 + 4 + 16 = 28 bytes for AES-128 and 44 for
        // AES-256.
        const DWORD blobSize = static_cast<DWORD>(sizeof blob.header + sizeof blob.size + keySize);
        if (!CryptImportKey(mProvider, reinterpret_cast<const BYTE*>(&blob), blobSize, 0, 0, &mKey)) {
            // Keeps the handle empty after a failed import, so later checks of mKey refuse to work
            // and destroyKey() has nothing to destroy.
            mKey = 0;
            fail("SetKey: Import key failed");
        }
        DWORD mode = CRYPT_MODE_CBC;
        if (!CryptSetKeyParam(mKey, KP_MODE, reinterpret_cast<const BYTE*>(&mode), 0))
            fail("SetKey: Set CBC mode failed");
    });
}

bool WinAES::SetIv(const unsigned char* iv, int ivSize)
{
    return guarded([&] {
        // Cleared first and set again at the very end, so a failure at any step in between blocks
        // encryption and decryption.
        mIvSet = false;
        if (!mKey) fail("SetIv: key is not valid");
        if (!iv) fail("SetIv: IV buffer is NULL");
        // CryptSetKeyParam is given no length and reads a whole block from the pointer, so the
        // size has to be checked here.
        if (ivSize != static_cast<int>(kBlock)) fail("SetIv: IV block size is not valid");
        if (!CryptSetKeyParam(mKey, KP_IV, iv, 0)) fail("SetIv: Set IV failed");
        DWORD mode = CRYPT_MODE_CBC;
        if (!CryptSetKeyParam(mKey, KP_MODE, reinterpret_cast<const BYTE*>(&mode), 0))
            fail("SetIv: Set CBC mode failed");
        mIvSet = true;
    });
}

// Encrypts in place. `dataSize` is the plaintext length and `bufferSize` the room in the buffer,
// which must also take the padding. A failed check leaves `outSize` untouched; a failed
// CryptEncrypt sets it to 0.
bool WinAES::Encrypt(unsigned char* buffer, unsigned bufferSize, unsigned dataSize, unsigned& outSize)
{
    return guarded([&] {
        if (!mKey) fail("Encrypt(1): Key is not valid", static_cast<DWORD>(NTE_BAD_KEY));
        if (!buffer) fail("Encrypt(1): Buffer is NULL", ERROR_INVALID_USER_BUFFER);
        // Padding adds 1 to 16 bytes, so a full last block still grows by a block: 20 bytes need
        // 32, 16 bytes also need 32, and 0 bytes need 16.
        if (bufferSize < dataSize / kBlock * kBlock + kBlock)
            fail("Encrypt(1): Buffer is too small", static_cast<DWORD>(NTE_BUFFER_TOO_SMALL));
        if (!mIvSet) fail("Encrypt(1): IV has not been set", static_cast<DWORD>(NTE_INVALID_PARAMETER));
        DWORD length = dataSize;
        // TRUE marks the final block, which makes the provider add the padding. `length` goes in
        // as the plaintext size and comes back as the ciphertext size.
        if (!CryptEncrypt(mKey, 0, TRUE, 0, buffer, &length, bufferSize)) {
            // Read at once, before another call can replace it.
            const DWORD error = GetLastError();
            outSize = 0;
            failWithError("Encrypt(1): CryptEncrypt failed - ", error);
        }
        outSize = length;
    });
}

// `cipherSize` is the room in `cipher` on entry and the ciphertext length on success. Empty
// plaintext is allowed, even with a null pointer, and gives one block of padding.
bool WinAES::Encrypt(const unsigned char* plain, unsigned plainSize, unsigned char* cipher, unsigned& cipherSize)
{
    return guarded([&] {
        if (!plain && plainSize > 0) fail("Encrypt(2): Plain text buffer is not valid", ERROR_INVALID_USER_BUFFER);
        if (!cipher) fail("Encrypt(2): Cipher text buffer is not valid", ERROR_INVALID_USER_BUFFER);
        if (!apart(plain, plainSize, cipher, cipherSize))
            fail("Encrypt(2): Buffers overlap", static_cast<DWORD>(NTE_BUFFERS_OVERLAP));
        // The plaintext is placed in the output buffer and encrypted there, which is why the two
        // buffers have to be apart.
        if (plainSize > 0 && memcpy_s(cipher, cipherSize, plain, plainSize) != 0)
            fail("Encrypt(2): Unable to prepare plaintext buffer");
        unsigned length = 0;
        DWORD error = 0;
        // The in-place call may throw or return false; either way its error code is carried into
        // this method's own message.
        if (fails([&] { return Encrypt(cipher, cipherSize, plainSize, length); }, error)) {
            cipherSize = 0;
            failWithError("Encrypt(2): Encryption failed - ", error);
        }
        cipherSize = length;
    });
}

// Decrypts in place, with the same rules for `outSize` as the in-place Encrypt.
bool WinAES::Decrypt(unsigned char* buffer, unsigned bufferSize, unsigned dataSize, unsigned& outSize)
{
    return guarded([&] {
        if (!mKey) fail("Decrypt(1): Key is not valid", static_cast<DWORD>(NTE_BAD_KEY));
        if (!buffer) fail("Decrypt(1): Buffer is NULL", ERROR_INVALID_USER_BUFFER);
        // CBC ciphertext with padding consists of whole blocks, so another length cannot be a
        // complete message.
        if (dataSize % kBlock != 0)
            fail("Decrypt(1): Data size is not a multple of block size", static_cast<DWORD>(NTE_BAD_DATA));
        if (!(dataSize - kBlock < bufferSize))
            fail("Decrypt(1): Buffer is too small", static_cast<DWORD>(NTE_BUFFER_TOO_SMALL));
        if (!mIvSet) fail("Decrypt(1): IV has not been set", static_cast<DWORD>(NTE_INVALID_PARAMETER));
        DWORD length = dataSize;
        // As the final block, it has its padding checked and removed: 32 bytes made from 20 bytes
        // of plaintext give a `length` of 20. Padding that does not fit, as a wrong key usually
        // causes, makes the call fail.
        if (!CryptDecrypt(mKey, 0, TRUE, 0, buffer, &length)) {
            const DWORD error = GetLastError();
            outSize = 0;
            failWithError("Decrypt(1): CryptDecrypt failed - ", error);
        }
        outSize = length;
    });
}

bool WinAES::Decrypt(const unsigned char* cipher, unsigned cipherSize, unsigned char* plain, unsigned& plainSize)
{
    return guarded([&] {
        if (!cipher || !plain) fail("Decrypt(2): Buffer is NULL", ERROR_INVALID_USER_BUFFER);
        if (!apart(cipher, cipherSize, plain, plainSize))
            fail("Decrypt(2): Buffers overlap", static_cast<DWORD>(NTE_BUFFERS_OVERLAP));
        // The whole ciphertext is copied first, so `plain` needs room for `cipherSize` bytes
        // although the result is shorter: 32 bytes for a 20-byte text.
        if (memcpy_s(plain, plainSize, cipher, cipherSize) != 0)
            fail("Decrypt(2): Unable to prepare decryption buffer");
        unsigned length = 0;
        DWORD error = 0;
        if (fails([&] { return Decrypt(plain, cipherSize, cipherSize, length); }, error)) {
            plainSize = 0;
            failWithError("Decrypt(2): Decryption failed - ", error);
        }
        plainSize = length;
    });
}

bool WinAES::CipherBufferSize(unsigned plainSize, unsigned& size)
{
    // The same formula as the check in the in-place Encrypt, so a buffer of this size passes it:
    // 15 gives 16, and 16 gives 32.
    size = plainSize / kBlock * kBlock + kBlock;
    return true;
}

bool WinAES::PlainBufferSize(unsigned cipherSize, unsigned& size)
{
    // A partial block is refused and `size` is left as it was.
    if (cipherSize % kBlock != 0) return false;
    // An upper bound, since the padding's length is known only after decryption; the exact length
    // comes from Decrypt.
    size = cipherSize;
    return true;
}
