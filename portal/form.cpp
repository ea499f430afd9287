/*
 * Turns form-encoded text into name and value pairs and back, for request bodies, queries and
 * answers alike. Reading goes from splitting, through decoding and the limits, to the UTF-8 check,
 * and the first failure ends it with a reason.
 */
#include "portal/form.h"

#include <boost/url/encode.hpp>
#include <boost/url/param.hpp>
#include <boost/url/parse_query.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>

namespace kestrimo::portal {

namespace urls = boost::urls;

std::optional<Form> parseForm(std::string_view text, const FormLimits& limits, std::string& error) {
    Form form;
    // Empty text is a form without fields, not an error: a missing query passes here, and the
    // caller decides which fields it needs.
    if (text.empty()) return form;
    const auto parsed = urls::parse_query(urls::string_view(text.data(), text.size()));
    if (!parsed) {
        error = "the form is not form-encoded (" + parsed.error().message() + ")";
        return std::nullopt;
    }
    // Counted before anything is decoded, so an overlong form costs no copies.
    if (parsed->size() > limits.maxFields) {
        error = "the form has more than " + std::to_string(limits.maxFields) + " fields";
        return std::nullopt;
    }
    urls::encoding_opts plus;
    plus.space_as_plus = true;
    for (const auto encoded : *parsed) {
        // The limits below apply to decoded bytes: "%41" counts as one. A field without '=' gets
        // an empty value.
        const urls::param item{encoded.key.decode(plus), encoded.has_value ? encoded.value.decode(plus) : ""};
        if (item.key.size() > limits.maxNameBytes) {
            error = "a field name is longer than " + std::to_string(limits.maxNameBytes) + " bytes";
            return std::nullopt;
        }
        if (item.value.size() > limits.maxValueBytes) {
            // The UTF-8 check comes later, so the name is tested here before it is quoted.
            error = "the field '" + (isUtf8(item.key) ? item.key : std::string("?")) + "' is longer than " +
                    std::to_string(limits.maxValueBytes) + " bytes";
            return std::nullopt;
        }
        if (!isUtf8(item.key) || !isUtf8(item.value)) {
            error = "a field is not UTF-8 text";
            return std::nullopt;
        }
        form.emplace_back(item.key, item.value);
    }
    return form;
}

// The first of several equal names wins. The pointer is into `form` and lasts only as long as that
// is unchanged.
const std::string* field(const Form& form, std::string_view name) {
    for (const auto& [k, v] : form)
        if (k == name) return &v;
    return nullptr;
}

std::string encodeForm(const Form& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        // A space goes out as %20, not '+'; parseForm reads both.
        out += urls::encode(name, urls::unreserved_chars);
        out += '=';
        out += urls::encode(value, urls::unreserved_chars);
    }
    return out;
}

// By hand: a few lines, and the portal carries no text library that would
// only be here for this.
bool isUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned c = s[i];
        std::size_t more = 0;
        unsigned min = 0, code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1, min = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, min = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        // Room is needed for the lead byte and `more` others; i < n keeps the subtraction from
        // wrapping.
        if (n - i <= more) return false;
        for (std::size_t k = 1; k <= more; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        // `min` refuses overlong forms: C0 80 gives 0, below 0x80. E2 82 AC gives 0x20AC and
        // passes.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += more + 1;
    }
    return true;
}

}  // namespace kestrimo::portal
