/*
 * Turns prefixed addresses into host commands, logs each command before calling the handler, and
 * passes trace lines to the sink.
 */
#include "game/player/services/host.h"

#include <cctype>

namespace kestrimo::player {

namespace {

constexpr std::string_view kCommandPrefix = "FSCommand:";

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // The casts keep UTF-8 bytes above 127 from reaching tolower as negative values, which is
        // undefined.
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

}  // namespace

HostServices::UrlOutcome HostServices::getUrl(std::string_view url, std::string_view target) {
    if (!startsWithNoCase(url, kCommandPrefix)) return UrlOutcome::Ignored;
    // "fscommand:quit" gives the name "quit"; a bare prefix gives an empty name.
    fsCommand(url.substr(kCommandPrefix.size()), target);
    return UrlOutcome::HostCommand;
}

void HostServices::fsCommand(std::string_view name, std::string_view args) {
    Command command{std::string(name), std::string(args)};
    // Stores a copy, so the handler's references survive if it issues another command and the
    // vector grows.
    commands_.push_back(command);
    if (handler_) handler_(command.name, command.args);
}

void HostServices::trace(std::string_view line) {
    if (sink_) sink_->trace(line);
}

}  // namespace kestrimo::player
