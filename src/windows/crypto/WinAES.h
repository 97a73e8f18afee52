#pragma once

#include <windows.h>

#include <wincrypt.h>

#include <exception>
#include <string>

// What a failed WinAES check raises when the object was made with ThrowException: the message and
// the error code the check sets as the thread's last error (0 for none).
class WinAESException : public std::exception {
public:
    WinAESException(std::string message, DWORD error) : mMessage(std::move(message)), mError(error) {}
    const char* what() const noexcept override { return mMessage.c_str(); }
    DWORD error() const { return mError; }

private:
    std::string mMessage;
    DWORD mError;
};

// AES-CBC through the system's cryptographic provider, with the provider's block padding
// (PKCS #7). Every operation that can fail answers false with the thread's last error set, or,
// with ThrowException, raises WinAESException. One thread at a time.
class WinAES {
public:
    enum Flags {
        // Create the key container when it does not exist.
        CreateContainer = 1,
        // Delete the key container with the object.
        DeleteContainer = 8,
        ThrowException = 0x10,
    };

    // A null container name means "Temporary - OK to Delete", deleted with the object.
    explicit WinAES(const wchar_t* container = nullptr, int flags = 0);
    virtual ~WinAES();
    WinAES(const WinAES&) = delete;
    WinAES& operator=(const WinAES&) = delete;

    bool AcquireContext(const wchar_t* container);
    // 16, 24 or 32 key bytes; 16 IV bytes.
    bool SetKeyWithIv(const unsigned char* key, int keySize, const unsigned char* iv, int ivSize);
    bool SetKey(const unsigned char* key, int keySize);
    bool SetIv(const unsigned char* iv, int ivSize);

    // In place: `dataSize` bytes of `buffer` (which holds `bufferSize`) become `outSize` bytes.
    bool Encrypt(unsigned char* buffer, unsigned bufferSize, unsigned dataSize, unsigned& outSize);
    // `cipherSize`: the cipher buffer's capacity in, the cipher text's length out.
    bool Encrypt(const unsigned char* plain, unsigned plainSize, unsigned char* cipher, unsigned& cipherSize);
    bool Decrypt(unsigned char* buffer, unsigned bufferSize, unsigned dataSize, unsigned& outSize);
    // `plainSize`: the plain buffer's capacity in, the plain text's length out.
    bool Decrypt(const unsigned char* cipher, unsigned cipherSize, unsigned char* plain, unsigned& plainSize);

    // The cipher length of `plainSize` bytes: whole blocks plus one.
    bool CipherBufferSize(unsigned plainSize, unsigned& size);
    // False when `cipherSize` is no whole number of blocks.
    bool PlainBufferSize(unsigned cipherSize, unsigned& size);

    // The SDK's name of a provider or system error code, "Unknown" for others.
    static const char* ErrorName(DWORD code);

private:
    void destroyKey();
    // Runs an operation's checks and work: true when nothing failed; a failure is raised again with
    // ThrowException, else false with its error as the thread's last error (set after the
    // exception is done with, which may clear it).
    template <class Body>
    bool guarded(Body body);

    HCRYPTPROV mProvider = 0;
    HCRYPTKEY mKey = 0;
    std::wstring mContainer;
    bool mIvSet = false;
    int mFlags = 0;
    int mProviderIndex = -1;
};
