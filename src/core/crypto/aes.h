#pragma once

// AES block cipher (FIPS-197) with the ECB, CBC and CTR modes of SP 800-38A.
// Output and input are separate buffers of `length` bytes; key, IV and nonce are only read.
// The CBC entry points take whole blocks (length a multiple of 16), ECB exactly one block.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// 128-bit key (16 bytes)
void AES_ECB_encrypt(const uint8_t* input, const uint8_t* key, uint8_t* output, uint32_t length);
void AES_ECB_decrypt(const uint8_t* input, const uint8_t* key, uint8_t* output, uint32_t length);
void AES_CBC_encrypt_buffer(uint8_t* output, const uint8_t* input, uint32_t length, const uint8_t* key,
                            const uint8_t* iv);
void AES_CBC_decrypt_buffer(uint8_t* output, const uint8_t* input, uint32_t length, const uint8_t* key,
                            const uint8_t* iv);
void AES_CTR_xcrypt_buffer(uint8_t* output, const uint8_t* input, uint32_t length, const uint8_t* key,
                           const uint8_t* nonce);

// 256-bit key (32 bytes)
void AES_256_CBC_encrypt_buffer(uint8_t* output, const uint8_t* input, uint32_t length, const uint8_t* key,
                                const uint8_t* iv);
void AES_256_CBC_decrypt_buffer(uint8_t* output, const uint8_t* input, uint32_t length, const uint8_t* key,
                                const uint8_t* iv);

#ifdef __cplusplus
}
#endif
