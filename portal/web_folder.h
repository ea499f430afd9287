// The web build served under /play/: a path of a request made into a file
// of the folder, and nothing outside it. Each segment is decoded and
// checked on its own (no "..", no hidden names, no separators smuggled in
// as escapes), and the file found must still lie inside the folder once
// every link on the way is followed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrimo::portal {

class WebFolder {
public:
    // `folder` empty: nothing is served.
    explicit WebFolder(std::string folder);

    bool serving() const { return !root_.empty(); }
    const std::string& root() const { return root_; }

    // The file for the part of a request's path after "/play/" (still
    // percent-encoded; empty or ending in '/' names the folder's
    // index.html); nullopt for one that is not there or not allowed.
    std::optional<std::string> find(std::string_view encodedPath) const;

private:
    std::string root_;  // made canonical
};

// The content type for a file name, by its extension.
std::string contentTypeOf(std::string_view path);

}  // namespace kestrimo::portal
