#pragma once

#include <string>
#include <vector>

// The log of a Windows test program: the layer's lines are kept in memory (and echoed to standard
// error) in place of the program's log file.
namespace logrecorder {

struct Line {
    int level;
    std::string function;
    std::string text;
};

std::vector<Line> lines();
void clear();
// Whether a line's text contains `part`; with `function`, only lines of that tag count.
bool contains(const std::string& part, const std::string& function = {});
// Number of lines whose text contains `part`.
int count(const std::string& part);
// Every line as "tag text", one per line, for failure messages.
std::string dump();

} // namespace logrecorder
