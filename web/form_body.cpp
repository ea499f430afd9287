/*
 * Joins the fields as name=value pairs with '&' between, escaping both sides so that a '&' or '='
 * inside a value cannot split a pair.
 */
#include "web/form_body.h"

namespace kestrimo::web {

namespace {

void escape(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        // A plain char may be negative, which would break the kHex index; byte 0xE9 becomes "%E9".
        const auto b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                           b == '.' || b == '_' || b == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xf];
        }
    }
}

}  // namespace

std::string encodeForm(const player::FormFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields.items()) {
        // Empty only before the first pair, since even a nameless field adds '='.
        if (!body.empty()) body += '&';
        escape(body, name);
        body += '=';
        escape(body, value);
    }
    return body;
}

}  // namespace kestrimo::web
