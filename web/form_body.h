// The body of a form post, byte for byte as the window sends it: every
// byte but letters, digits and "-._~" percent-escaped (so a '+' never reads
// as a space, and no text conversion can drop or change a byte).
#pragma once

#include <string>

#include "game/player/services/form_post.h"

namespace kestrimo::web {

std::string encodeForm(const player::FormFields& fields);

}  // namespace kestrimo::web
