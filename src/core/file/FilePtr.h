#pragma once

#include "platform_shims/FileDescriptor.h"

#include <cstdio>
#include <memory>

// Owner of a C stream: closes it when it goes. Close with closeFile where a failed close (a
// buffered write that could not be flushed) matters.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Closes the stream now; false when the close failed.
inline bool closeFile(FilePtr& file)
{
    return file && std::fclose(file.release()) == 0;
}

// A stream in `mode` over the open `file`, which it then owns; null (the descriptor closed) when
// there is no file or no stream can be made.
inline FilePtr streamOf(FileDescriptor file, const char* mode)
{
    FilePtr stream(file.isOpen() ? ::fdopen(file.get(), mode) : nullptr);
    if (stream) file.release();
    return stream;
}
