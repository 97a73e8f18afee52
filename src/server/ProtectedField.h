#pragma once

#include "core/crypto/aesutils.h"

#include <string>

// A user id or password as request bodies carry it: mode-2 protected.
inline std::string protectedField(const std::string& text)
{
    return aesutils::PlainText(text).toEncrypt(aesutils::aes256Cbc);
}
