#pragma once

#include <string>

// The download descriptor of the selected vehicle, one per process.
class INFFileData {
public:
    static INFFileData& getInstance();

    INFFileData(const INFFileData&) = delete;
    INFFileData& operator=(const INFFileData&) = delete;

    // Replaces every `from` in `text` from the left, resuming after each inserted `to`;
    // returns a copy of the changed text.
    static std::string replaceAll(std::string& text, const std::string& from, const std::string& to);
    // File-system code page of a UTF-8 path; unchanged on this platform.
    static std::string fromUTF8toANSI(const std::string& path);
    // Name under which a file is opened; unchanged on this platform.
    static std::string toUtf16(std::string text);

private:
    INFFileData() = default;
};
