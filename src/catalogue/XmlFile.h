#pragma once

#include <tinyxml2.h>

#include <string>

// How the program opens XML files: the UTF-8 path converted to the file system's code page and
// opened with the C library.
namespace xmlfile {

// Loads `document` from the file: XML_SUCCESS, XML_ERROR_FILE_NOT_FOUND when it cannot be
// opened, or the parser's error.
tinyxml2::XMLError load(tinyxml2::XMLDocument& document, const std::string& utf8Path);
// The same for a file that steers the program (core/file/TrustedFile): XML_ERROR_FILE_NOT_FOUND
// when it is missing, XML_ERROR_FILE_COULD_NOT_BE_OPENED (and the reason in the log, under
// `function`) when it is not the user's alone.
tinyxml2::XMLError loadTrusted(tinyxml2::XMLDocument& document, const std::string& path, const char* function);

} // namespace xmlfile

// The element's text; empty for a null element or one without text.
std::string xmlElementToText(const tinyxml2::XMLElement* element);
