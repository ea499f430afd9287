// The movie the site carries, named as replays name it: "sha256:" and the
// digest of its file, worked out when the site is built.
#pragma once

#include <string_view>

namespace kestrimo::web {

std::string_view movieIdentity();

}  // namespace kestrimo::web
