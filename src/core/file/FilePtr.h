#pragma once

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
