/*
 * Turns the path part of a request into a canonical file path, and a file name into a content
 * type. The constructor fixes the canonical root once, and an empty root switches the lookup off.
 * A lookup has two stages: the text is decoded and screened segment by segment before the disk is
 * touched, then the joined path is resolved on disk and compared with the root.
 */
#include "portal/web_folder.h"

#include <boost/url/parse_path.hpp>

#include <filesystem>
#include <system_error>

namespace kestrimo::portal {

namespace fs = std::filesystem;
namespace urls = boost::urls;

WebFolder::WebFolder(std::string folder) {
    if (folder.empty()) return;
    std::error_code ec;
    const fs::path root = fs::canonical(folder, ec);
    if (ec || !fs::is_directory(root, ec)) throw std::runtime_error("the web folder " + folder + " is not a folder");
    root_ = root.string();
}

std::optional<std::string> WebFolder::find(std::string_view encodedPath) const {
    if (root_.empty()) return std::nullopt;
    const auto parsed = urls::parse_path(urls::string_view(encodedPath.data(), encodedPath.size()));
    if (!parsed) return std::nullopt;
    fs::path path = root_;
    bool folder = encodedPath.empty() || encodedPath.back() == '/';
    for (const auto encoded : *parsed) {
        const std::string segment = encoded.decode();
        if (segment.empty()) continue;
        // Tested after decoding, so "%2e%2e" is refused as "..". The view needs its length of 3,
        // or the NUL would end the set early.
        if (segment.front() == '.' || segment.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
            return std::nullopt;
        path /= segment;
    }
    std::error_code ec;
    if (!folder && fs::is_directory(path, ec)) folder = true;
    if (folder) path /= "index.html";
    const fs::path real = fs::canonical(path, ec);
    if (ec || !fs::is_regular_file(real, ec)) return std::nullopt;
    // Inside the folder once links are followed: the root and a separator
    // start the real path.
    const std::string r = real.string();
    // With root "/srv/play", the path "/srv/play2/x" shares the prefix but has '2' at index 9, so
    // the separator test refuses it.
    if (r.size() <= root_.size() || r.compare(0, root_.size(), root_) != 0 || r[root_.size()] != '/')
        return std::nullopt;
    return r;
}

std::string contentTypeOf(std::string_view path) {
    struct Type {
        std::string_view ext, type;
    };
    static constexpr Type kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".wasm", "application/wasm"},
        {".swf", "application/x-shockwave-flash"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
        {".wav", "audio/wav"},
        {".mp3", "audio/mpeg"},
        {".map", "application/json"},
    };
    // The match is case-sensitive: "x.PNG" gets the default type.
    for (const Type& t : kTypes)
        if (path.ends_with(t.ext)) return std::string(t.type);
    return "application/octet-stream";
}

}  // namespace kestrimo::portal
