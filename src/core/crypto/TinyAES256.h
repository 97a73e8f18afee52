#pragma once

#include "core/crypto/AesCbc.h"

// AES-256-CBC over 32-byte keys.
using TinyAES256 = AesCbc<32>;
