#pragma once

#include <string>

// Files that steer the program (the developer file, the deployment file and its certificate
// bundle, the QA scripts) count only when nobody but the user (or root) can have written them: the
// file is a plain file, no link, the folder that holds it and the file belong to the user or to
// root, and neither may be written by group or others (a folder with the sticky bit, as /tmp, keeps
// others from replacing the user's file). A file that breaks this is ignored, and the log says why.
namespace trustedfile {

enum class Outcome { Trusted, Missing, Refused };

// Whether the file at `path` counts; a refusal is logged (ERROR, under `function`).
Outcome check(std::string const& path, const char* function);
// The same, and the text of the file that was checked read into `text` (unchanged otherwise).
Outcome read(std::string const& path, std::string& text, const char* function);

} // namespace trustedfile
