#pragma once

// The descriptor owner lives in the lowest library, which the erase helper shares.
#include "platform_shims/FileDescriptor.h"
