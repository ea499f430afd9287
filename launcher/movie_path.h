// Where the launcher writes the movie before opening it: tavrun.swf in the
// user's cache folder, $XDG_CACHE_HOME/kestrimo/ or ~/.cache/kestrimo/
// (user_folders.h). A user with no folders at all gets a private temporary
// folder for the program's run instead.
#pragma once

#include <QString>

namespace kestrimo::launcher {

// The folder.
QString movieDirectory();

// The movie path; creates its folder if missing (a failure to do so shows
// later, when writing the movie fails).
QString moviePath();

// Removes the temporaries of movie writes that a killed run left in the
// folder (tavrun.swf.XXXXXX, over a minute old); a run still writing keeps
// its own. Returns how many went.
int removeStaleMovieTemporaries();

}  // namespace kestrimo::launcher
