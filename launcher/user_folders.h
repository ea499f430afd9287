// The user's own folders, where the program keeps its files, by the XDG base
// directory rules: a variable set to an absolute path names its folder; one
// unset, empty or relative is ignored, and the folder under the home folder
// is used. The home folder is $HOME when that is an absolute path, else the
// account's own from the password database; when neither gives one, there
// is none, each folder below is empty and nothing is kept.
#pragma once

#include <QString>

namespace kestrimo::launcher {

QString homeFolder();
// $XDG_CACHE_HOME, or ~/.cache
QString cacheFolder();
// $XDG_CONFIG_HOME, or ~/.config
QString configFolder();
// $XDG_DATA_HOME, or ~/.local/share
QString dataFolder();

}  // namespace kestrimo::launcher
