// Where the launcher writes the movie before opening it: tavrun.swf in the
// user's cache folder, $XDG_CACHE_HOME/kestrimo/ or ~/.cache/kestrimo/.
#pragma once

#include <QString>

namespace kestrimo::launcher {

// The folder, from the environment. XDG_CACHE_HOME counts only when it is an
// absolute path; otherwise the home folder's .cache is used.
QString movieDirectory();

// The movie path; creates its folder if missing (a failure to do so shows
// later, when writing the movie fails).
QString moviePath();

}  // namespace kestrimo::launcher
