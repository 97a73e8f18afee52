#pragma once

#include <string>

// The rule for paths made from outside text (the server's destination roots, folders, file,
// archive and vehicle names, the items of .ver lines): they stay below the folder they are meant
// for, the download folder or the drive folder. The joined path is judged, not the raw text:
// "/" and "\" both separate, empty and "." segments are normal and dropped. The path must begin
// with every segment of the root and go on with at least one more, none of them "..", and hold
// no NUL; so the root itself is never the target of a write, move or delete.
namespace pathrule {

// Whether `path` lies strictly below `root`; otherwise an ERROR line under `function` and false.
bool isBelow(const std::string& root, const std::string& path, const char* function);
// The same question without a log line, where "no" is an answer, not a refusal.
bool liesBelow(const std::string& root, const std::string& path);

} // namespace pathrule
