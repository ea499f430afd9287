// Form-encoded text (application/x-www-form-urlencoded), as the movie posts
// it and as the portal answers: read through Boost.URL, bounded in the
// number of fields and the length of each, with names and values that must
// be UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrimo::portal {

struct FormLimits {
    std::size_t maxFields = 16;
    std::size_t maxNameBytes = 32;
    std::size_t maxValueBytes = 256;
};

// Name -> value pairs in the order given.
using Form = std::vector<std::pair<std::string, std::string>>;

// Decodes `text` ('+' reads as a space). Nullopt, and why in `error`, for
// a bad escape, too many fields, a name or value too long, or text that
// is not UTF-8 once decoded.
std::optional<Form> parseForm(std::string_view text, const FormLimits& limits, std::string& error);

// The value of the field named `name`: nullptr when absent.
const std::string* field(const Form& form, std::string_view name);

// `fields` form-encoded.
std::string encodeForm(const Form& fields);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool isUtf8(std::string_view text);

}  // namespace kestrimo::portal
