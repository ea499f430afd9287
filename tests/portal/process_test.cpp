// kestrimo-portal as a program: the real score post of kestrimo-movie play
// stored and ranked, no acknowledged post lost when the program is killed
// mid-load, and several programs on one PostgreSQL ranking alike.
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "portal/store.h"
#include "tests/portal/http_client.h"
#include "tests/portal/test_stores.h"

namespace kestrimo::portal {
namespace {

using namespace test;

// Owns one running portal program. Construction returns once the program has printed its first
// line or failed to, so a test can post to port() straight away.
class PortalProcess {
public:
    // Port 0 lets the system pick a free port, so several of these can run side by side; the one
    // chosen is read back from the program's output.
    explicit PortalProcess(const std::string& db, QStringList extra = {}) {
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        QStringList args{"--listen", "127.0.0.1:0", "--db", QString::fromStdString(db)};
        args << extra;
        process_.start(QStringLiteral(KESTRIMO_PORTAL_PROGRAM), args);
        // The first line says where it listens.
        QString line;
        // Output can come in pieces, so it is gathered until a newline is there. The wait gives up
        // after 20 seconds without output or when the program ends, and the match below then
        // fails.
        while (process_.waitForReadyRead(20000)) {
            line += QString::fromUtf8(process_.readAllStandardOutput());
            if (line.contains('\n')) break;
        }
        const auto match = QRegularExpression(R"(serving http://127\.0\.0\.1:(\d+)/)").match(line);
        EXPECT_TRUE(match.hasMatch()) << line.toStdString() << process_.readAllStandardError().toStdString();
        port_ = static_cast<unsigned short>(match.captured(1).toUInt());
    }
    // Does nothing after killHard() or terminate() has ended the program. Otherwise it kills it,
    // so a test that returns early on a failed ASSERT leaves no portal behind.
    ~PortalProcess() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(10000);
    }
    unsigned short port() const { return port_; }
    // SIGKILL gives the program no chance to flush or close anything. The wait makes sure it is
    // gone before the caller opens the same store.
    void killHard() {
        process_.kill();  // SIGKILL
        process_.waitForFinished(10000);
    }
    // SIGTERM; the exit code and what it printed.
    std::pair<int, std::string> terminate() {
        // The exit code means something only once the program has finished, hence the wait first.
        // The text returned lacks what the constructor already read.
        process_.terminate();
        process_.waitForFinished(20000);
        return {process_.exitCode(), process_.readAllStandardOutput().toStdString()};
    }

private:
    QProcess process_;
    unsigned short port_ = 0;
};

// The recorded game as an input script for `play --input`: its lines but
// the end, which only replays have.
std::string inputOf(const std::string& replay, long& end) {
    std::ifstream in(std::string(KESTRIMO_REPLAYS) + "/" + replay);
    std::string out, line;
    while (std::getline(in, line)) {
        // std::stol reads the leading number and stops at the space, so "8228 end" sets end to
        // 8228. Without such a line end keeps the caller's value.
        if (line.ends_with(" end")) {
            end = std::stol(line);
            continue;
        }
        out += line + "\n";
    }
    return out;
}

// Plays a recorded game with the tool, posting to `port`; what it traced.
std::string playPosting(unsigned short port, const std::string& replay, const QString& folder) {
    long end = 0;
    const QString input = folder + "/" + QString::fromStdString(replay);
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the tool opens it. The same statement fills in end, which the --ticks argument needs.
    std::ofstream(input.toStdString()) << inputOf(replay, end);
    QProcess tool;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("KESTRIMO_PORTAL_HOST", QString("127.0.0.1:%1").arg(port));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(KESTRIMO_MOVIE_TOOL),
               {"play", KESTRIMO_MOVIE_FILE, "--input", input, "--ticks", QString::number(end + 5)});
    EXPECT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitCode(), 0);
    return tool.readAllStandardError().toStdString();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(PortalProgram, TheToolsRealScorePostIsStoredAndAnsweredWithTheRank) {
    ScratchStore scratch(StoreKind::Sqlite);
    PortalProcess portal(scratch.db());
    // Cuts the first 7 characters and the file name off the db string, which leaves the scratch
    // folder: seven characters followed by /tmp/a/b.db give /tmp/a. The input scripts go there
    // too.
    const QString folder = QString::fromStdString(scratch.db().substr(7, scratch.db().rfind('/') - 7));
    // The movie traces the reply's result_var as it gets it: the rank.
    const std::pair<const char*, const char*> games[] = {
        {"lost_game.txt", "1"}, {"won_game.txt", "1"}, {"lost_game.txt", "2"}};
    // Equal scores share a rank. The lost game's 0 is first on an empty board, 16050 then takes
    // rank 1, and the second 0 has only 16050 above it, so it gets 2.
    for (const auto& [replay, rank] : games) {
        SCOPED_TRACE(replay);
        const auto traced = lines(playPosting(portal.port(), replay, folder));
        EXPECT_NE(std::find(traced.begin(), traced.end(), rank), traced.end()) << ::testing::PrintToString(traced);
    }
    // Opened while the program still runs, so this reads what it has stored by now and not what it
    // might write on stopping.
    auto store = openStore(scratch.db());
    const Board b = store->board(67, 0, 10);
    ASSERT_EQ(b.unproven.size(), 3u);
    EXPECT_EQ(b.unproven[0].score, 16050);
    EXPECT_EQ(b.unproven[1].score, 0);
    EXPECT_EQ(b.unproven[2].score, 0);

    const auto [code, printed] = portal.terminate();
    EXPECT_EQ(code, 0);
    EXPECT_NE(printed.find("stopped"), std::string::npos);
}

class Killed : public ::testing::TestWithParam<StoreKind> {};

// Eight clients post until the portal dies under them, each noting the scores it got an answer
// for. Those must all be in the store afterwards. The store may hold more: a post can be written
// and the kill come before its reply.
TEST_P(Killed, NoAcknowledgedPostIsLostWhenThePortalIsKilledUnderLoad) {
    ScratchStore scratch(GetParam());
    if (!scratch.skipReason().empty()) GTEST_SKIP() << scratch.skipReason();
    std::set<long long> acknowledged;
    std::mutex mutex;
    {
        PortalProcess portal(scratch.db(), {"--rate", "post=off"});
        std::atomic<bool> stop{false};
        std::atomic<int> answered{0};
        std::vector<std::thread> clients;
        for (int c = 0; c < 8; ++c)
            clients.emplace_back([&, c] {
                for (long long i = 0; !stop; ++i) {
                    // Makes each score name one post: client 3's fifth is 3000004. The ranges stay
                    // apart while a client sends fewer than a million.
                    const long long score = c * 1'000'000LL + i;
                    const Reply r = postScore(portal.port(), score);
                    if (r.status == 0) return;  // the portal is gone
                    // Only a 200 with a rank counts as acknowledged; other replies promise nothing
                    // and are passed over.
                    if (r.status != 200 || !r.body.starts_with("result_var=")) continue;
                    std::lock_guard lock(mutex);
                    acknowledged.insert(score);
                    ++answered;
                }
            });
        // Killed while the posts keep coming.
        while (answered < 400) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // stop is set only after the kill, so clients are still posting when it strikes. The joins
        // then let the set be read without the mutex.
        portal.killHard();
        stop = true;
        for (auto& t : clients) t.join();
    }
    auto store = openStore(scratch.db());
    std::set<long long> stored;
    // The limit has to exceed the number of posts stored, or the lowest scores would be cut off
    // and look lost.
    for (const BoardEntry& e : store->board(67, 0, 1'000'000).unproven) stored.insert(e.score);
    std::vector<long long> lost;
    // set_difference needs both ranges sorted, which std::set gives.
    std::set_difference(acknowledged.begin(), acknowledged.end(), stored.begin(), stored.end(),
                        std::back_inserter(lost));
    EXPECT_GE(acknowledged.size(), 400u);
    EXPECT_TRUE(lost.empty()) << lost.size() << " acknowledged posts lost, the first " << lost.front();
    // Started again on what it left, it goes on.
    PortalProcess again(scratch.db(), {"--rate", "post=off"});
    // Higher than the clients' scores, which stay near 7 million at most, so the rank must be 1.
    EXPECT_EQ(postScore(again.port(), 99'000'000).body, "result_var=1");
}

INSTANTIATE_TEST_SUITE_P(Portal, Killed, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgresql),
                         [](const auto& info) { return std::string(toString(info.param)); });

TEST(PortalProgram, SeveralPortalsOnOnePostgresqlRankTheSameScoresAlike) {
    ScratchStore scratch(StoreKind::Postgresql);
    if (!scratch.skipReason().empty()) GTEST_SKIP() << scratch.skipReason();
    std::vector<std::unique_ptr<PortalProcess>> portals;
    for (int i = 0; i < 3; ++i)
        portals.push_back(std::make_unique<PortalProcess>(scratch.db(), QStringList{"--rate", "post=off"}));
    // Posts through each in turn: each is ranked against every post before
    // it, whichever portal took it.
    std::mt19937 random(7);
    std::vector<long long> before;
    for (int i = 0; i < 60; ++i) {
        // Multiples of 50 from 0 to 2000 are 41 values, so 60 posts are bound to contain ties.
        const long long score = std::uniform_int_distribution<int>(0, 40)(random) * 50;
        // One more than the number of strictly higher scores: after 500, 800 and 800, another 500
        // is expected at 3.
        const int expected =
            1 + int(std::count_if(before.begin(), before.end(), [&](long long s) { return s > score; }));
        const Reply r = postScore(portals[i % 3]->port(), score, i);
        ASSERT_EQ(r.body, "result_var=" + std::to_string(expected)) << "post " << i << " of " << score;
        before.push_back(score);
    }
    // And at once from all three: every one answered, and every portal's
    // board the same.
    std::vector<std::thread> at;
    std::atomic<int> ok{0};
    for (int p = 0; p < 3; ++p)
        at.emplace_back([&, p] {
            for (int i = 0; i < 40; ++i) ok += postScore(portals[p]->port(), p * 1000 + i, i).status == 200;
        });
    for (auto& t : at) t.join();
    EXPECT_EQ(ok, 120);
    const std::string first = request(portals[0]->port(), {.target = "/scores.json"}).body;
    // Without this, three empty boards would pass as alike.
    EXPECT_NE(first.find("\"unproven\":[{"), std::string::npos);
    for (int p = 1; p < 3; ++p) EXPECT_EQ(request(portals[p]->port(), {.target = "/scores.json"}).body, first);
}

}  // namespace
}  // namespace kestrimo::portal
