#pragma once

#include <string>

// The unpacker's folder creation on Windows (the rest of the unpacker is shared).
class Zminizip {
public:
    Zminizip() = delete;

    // Creates one folder by its UTF-16 path; a failure is logged, never thrown.
    static void mkdir(const std::string& path);
};
