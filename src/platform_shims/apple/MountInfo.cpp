/*
 * Turns the text of a mount table into entries. readMountInfo loads the whole file and hands it to
 * parseMountInfo, which splits each line at blanks, finds the "-" that ends the optional fields,
 * and decodes the escapes field by field. A line that does not fit is skipped and the rest still
 * count.
 */
#include "platform_shims/apple/MountInfo.h"

#include <fstream>
#include <sstream>

namespace apple {
namespace {

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

bool hasOption(const std::string& options, const std::string& wanted)
{
    std::istringstream in(options);
    std::string option;
    while (std::getline(in, option, ','))
        if (option == wanted) return true;
    return false;
}

std::vector<std::string> splitBlanks(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (in >> field)
        fields.push_back(field);
    return fields;
}

} // namespace

std::string decodeMountField(const std::string& field)
{
    std::string decoded;
    decoded.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // A backslash without three octal digits after it is copied as it stands; the length test
        // keeps i + 3 inside the field.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
            isOctal(field[i + 3])) {
            // For "\040" this gives 0 * 64 + 4 * 8 + 0 = 32, the blank.
            decoded +=
                static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

std::vector<MountEntry> parseMountInfo(const std::string& text)
{
    std::vector<MountEntry> entries;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // id parent major:minor root mount-point options [optional fields...] - type source super-options
        const std::vector<std::string> fields = splitBlanks(line);
        // Six fixed fields come first, so the separator is at index 6 when there are no optional
        // fields and further on otherwise.
        size_t separator = 6;
        while (separator < fields.size() && fields[separator] != "-")
            ++separator;
        // Type and source must follow the separator; this also drops lines too short for the fixed
        // fields read below.
        if (separator + 2 >= fields.size()) continue;
        MountEntry entry;
        const std::string& device = fields[2];
        const size_t colon = device.find(':');
        if (colon == std::string::npos) continue;
        // std::stoul throws on text without a number or out of range, which costs only this line.
        try {
            entry.major = static_cast<unsigned>(std::stoul(device.substr(0, colon)));
            entry.minor = static_cast<unsigned>(std::stoul(device.substr(colon + 1)));
        } catch (const std::exception&) {
            continue;
        }
        // Decoding comes after the split, or a blank inside a path would break it into two fields.
        entry.root = decodeMountField(fields[3]);
        entry.mountPoint = decodeMountField(fields[4]);
        entry.fsType = decodeMountField(fields[separator + 1]);
        entry.source = decodeMountField(fields[separator + 2]);
        const std::string superOptions = separator + 3 < fields.size() ? fields[separator + 3] : std::string();
        entry.readOnly = hasOption(fields[5], "ro") || hasOption(superOptions, "ro");
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<MountEntry> readMountInfo(const std::string& path)
{
    std::ifstream file(path);
    if (!file) return {};
    std::ostringstream text;
    text << file.rdbuf();
    return parseMountInfo(text.str());
}

} // namespace apple
