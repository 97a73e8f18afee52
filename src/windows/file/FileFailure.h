#pragma once

#include "windows/file/FileUtils.h"

// How the file operations report a failure they caught: the message on standard output and in the
// log at ERROR, formatted with `format` ("%s" or "ex.what: %s") under the operation's tag.
void reportFileFailure(const char* function, const char* format, const FileUtils::IOException& failure);
