#pragma once

#include <string_view>

// The rule for names of files that come from the network (a plain
// download's name, the start-up configuration's logo list): such a file is
// written straight into the writable directory and never anywhere else, so
// the name is one plain file name. Anything that could reach another folder
// or hide the file is refused: a "/", a "\\", a "..", a leading "." or a NUL
// byte, and the empty name. Every download of a named file goes through
// acceptDownloadName() before anything is written.
namespace web {

// Whether name is a plain file name as above.
bool isSafeDownloadName(std::string_view name);

// isSafeDownloadName(); a refused name is logged, naming the file and `what`
// asked for it ("logo list", "download").
bool acceptDownloadName(std::string_view name, std::string_view what);

}  // namespace web
