// What the movie asks of its host: start settings it records, host commands
// it sends out, and debug output. Nothing comes back from the host.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrimo::player {

// Debug output of the scripts (trace) and the player's warnings.
class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void trace(std::string_view line) = 0;
};

class NullTraceSink final : public TraceSink {
public:
    void trace(std::string_view) override {}
};

// Keeps every line (for tests and tools).
class RecordingTraceSink final : public TraceSink {
public:
    void trace(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

class HostServices {
public:
    // A host command: "FSCommand:NAME" with its argument string.
    using CommandHandler = std::function<void(const std::string& name, const std::string& args)>;

    struct Command {
        std::string name, args;
        bool operator==(const Command&) const = default;
    };

    enum class UrlOutcome {
        HostCommand,  // an "FSCommand:" address, handed to the host
        Ignored,      // any other address: the player opens no pages
    };

    // Start settings: recorded only (text is always UTF-8 here, and there is
    // no playback context menu to hide).
    void setUseCodepage(bool on) { useCodepage_ = on; }
    bool useCodepage() const { return useCodepage_; }
    void setShowMenu(bool on) { showMenu_ = on; }
    bool showMenu() const { return showMenu_; }

    // getURL(url, target): an address starting "FSCommand:" (any case) is a
    // host command named by the rest, with `target` as its argument string.
    UrlOutcome getUrl(std::string_view url, std::string_view target);
    void fsCommand(std::string_view name, std::string_view args);
    const std::vector<Command>& commands() const { return commands_; }
    void setCommandHandler(CommandHandler handler) { handler_ = std::move(handler); }

    // Debug output; goes nowhere unless a sink is set. The sink is not owned.
    void trace(std::string_view line);
    void setTraceSink(TraceSink* sink) { sink_ = sink; }

private:
    bool useCodepage_ = false;
    bool showMenu_ = true;
    std::vector<Command> commands_;
    CommandHandler handler_;
    TraceSink* sink_ = nullptr;  // none: trace goes nowhere
};

}  // namespace kestrimo::player
