// Text from outside (a reply, a setting, a line of a file) made safe to
// print on a terminal: control characters and DEL are shown as '?', so that
// no escape sequence in it can drive the terminal it lands on.
#pragma once

#include <string>
#include <string_view>

namespace kestrimo::player {

inline std::string printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = '?';
    }
    return out;
}

}  // namespace kestrimo::player
