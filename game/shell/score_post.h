// The score post's pieces that need no timeline: which portal hosts are
// accepted, the address and the fields of a post, and text from outside
// made safe to print.
#pragma once

#include <string>
#include <string_view>

#include "game/player/services/form_post.h"

namespace kestrimo::game {

// The setting that names the portal host.
inline constexpr const char* kPortalHostSetting = "KESTRIMO_PORTAL_HOST";

// A host name (letters, digits, '-' and '.'), an IPv4 address or a
// bracketed IPv6 address, with an optional port from 1 to 65535. Anything
// else, the empty string included, is no portal host: a host is spliced into
// the post's address, so a '/', '@', '?', space or control character must
// not get there.
bool isPortalHost(std::string_view host);

// "http://" + host + "/all/end.php?ran=" + ran.
std::string scorePostAddress(std::string_view host, int ran);

struct ScoreFields {
    std::string bubi1, bubi2;  // nothing sets them: sent empty
    int score = 0;
    int gameId = 0;
    std::string userId;  // nothing sets it: sent empty
};

// The post's fields in the order the game sets them: bubi1, bubi2, score,
// game_id, user_id.
player::FormFields scorePostFields(const ScoreFields& fields);

}  // namespace kestrimo::game
