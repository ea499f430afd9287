/*
 * Checks how the host services sort addresses into commands for the host and ones to ignore, and
 * that trace text reaches only the sink set at that moment.
 */
#include <gtest/gtest.h>

#include "game/player/services/host.h"

namespace kestrimo::player {
namespace {

TEST(HostServices, CommandAddressesGoToTheHostOthersAreIgnored) {
    HostServices host;
    std::vector<HostServices::Command> seen;
    host.setCommandHandler([&](const std::string& name, const std::string& args) { seen.push_back({name, args}); });
    EXPECT_EQ(host.getUrl("FSCommand:INIT_PARAMS", ""), HostServices::UrlOutcome::HostCommand);
    // The prefix matches in either case, and the name keeps its own.
    EXPECT_EQ(host.getUrl("fscommand:quit", "now"), HostServices::UrlOutcome::HostCommand);
    EXPECT_EQ(host.getUrl("http://example.invalid/", "_blank"), HostServices::UrlOutcome::Ignored);
    // Without the colon there is no command to name.
    EXPECT_EQ(host.getUrl("FSCommand", ""), HostServices::UrlOutcome::Ignored);
    const std::vector<HostServices::Command> expected = {{"INIT_PARAMS", ""}, {"quit", "now"}};
    EXPECT_EQ(seen, expected);
    // The host also keeps its own list, in call order.
    EXPECT_EQ(host.commands(), expected);
}

TEST(HostServices, TraceGoesToTheSinkSetAtTheTime) {
    HostServices host;
    host.trace("nobody listens");  // no sink: goes nowhere, no crash
    RecordingTraceSink sink;
    host.setTraceSink(&sink);
    host.trace("ranking 12");
    host.setTraceSink(nullptr);
    host.trace("dropped");
    EXPECT_EQ(sink.lines, std::vector<std::string>{"ranking 12"});
}

}  // namespace
}  // namespace kestrimo::player
