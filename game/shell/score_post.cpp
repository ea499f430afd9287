/*
 * Checks a portal host and builds the address and form fields of a score post. The address takes
 * the host in unescaped, so `isPortalHost` has to accept it first. That check splits off an
 * optional port and judges each part by its characters alone, looking nothing up.
 */
#include "game/shell/score_post.h"

#include <algorithm>
#include <cctype>

namespace kestrimo::game {

namespace {

// isalnum is undefined for negative values, which a plain char can hold.
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.'; }

bool isPort(std::string_view digits) {
    // At most five digits keeps stol from overflowing; 99999 gets past here and fails the range
    // check.
    if (digits.empty() || digits.size() > 5) return false;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    const long port = std::stol(std::string(digits));
    return port >= 1 && port <= 65535;
}

}  // namespace

bool isPortalHost(std::string_view host) {
    std::string_view name = host;
    std::string_view port;
    if (!host.empty() && host.front() == '[') {
        // [IPv6], optionally followed by :port
        const auto close = host.find(']');
        // Needs two characters between the brackets: `[::]` closes at 3 and passes, `[:]` closes
        // at 2 and fails.
        if (close == std::string_view::npos || close < 3) return false;
        const std::string_view address = host.substr(1, close - 1);
        if (!std::all_of(address.begin(), address.end(),
                         [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; }))
            return false;
        const std::string_view rest = host.substr(close + 1);
        if (rest.empty()) return true;
        return rest.front() == ':' && isPort(rest.substr(1));
    }
    // The split is at the first colon, so an unbracketed `::1` fails: its port would be `:1`.
    if (const auto colon = host.find(':'); colon != std::string_view::npos) {
        name = host.substr(0, colon);
        port = host.substr(colon + 1);
        if (!isPort(port)) return false;
    }
    if (name.empty() || name.size() > 253) return false;
    if (name.front() == '.' || name.front() == '-' || name.find("..") != std::string_view::npos) return false;
    return std::all_of(name.begin(), name.end(), isNameChar);
}

std::string scorePostAddress(std::string_view host, int ran) {
    return "http://" + std::string(host) + "/all/end.php?ran=" + std::to_string(ran);
}

player::FormFields scorePostFields(const ScoreFields& f) {
    player::FormFields fields;
    fields.set("bubi1", f.bubi1);
    fields.set("bubi2", f.bubi2);
    fields.set("score", std::to_string(f.score));
    fields.set("game_id", std::to_string(f.gameId));
    fields.set("user_id", f.userId);
    return fields;
}

}  // namespace kestrimo::game
