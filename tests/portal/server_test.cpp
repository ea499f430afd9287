// The portal over HTTP on loopback: the movie's post ranked and stored, a
// replay proven and shown on the board, and requests that mean harm
// answered without any.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/json.hpp>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "portal/proof.h"
#include "tests/portal/http_client.h"
#include "tests/portal/running_portal.h"

namespace kestrimo::portal {
namespace {

using namespace test;
namespace json = boost::json;

// A failed status does not return here; if the body is then no JSON, parse throws and the test
// fails on that.
json::object scoresJson(unsigned short port, const std::string& period = "all") {
    const Reply r = request(port, {.target = "/scores.json?period=" + period});
    EXPECT_EQ(r.status, 200) << r.body << r.error;
    return json::parse(r.body).as_object();
}

class Flows : public ::testing::TestWithParam<StoreKind> {
protected:
    // A skip here keeps the test body from running. port() reads the server, which does not exist
    // when the store could not be had, so it comes after the check.
    void SetUp() override {
        portal_ = std::make_unique<RunningPortal>(GetParam());
        if (!portal_->skipReason().empty()) GTEST_SKIP() << portal_->skipReason();
        port_ = portal_->port();
    }
    std::unique_ptr<RunningPortal> portal_;
    unsigned short port_ = 0;
};

TEST_P(Flows, TheMoviesPostIsStoredAndAnsweredWithItsRank) {
    // Each rank is one more than the higher scores stored so far: 900 is first, 16050 passes it, 0
    // has two above it, the second 16050 ties at 1, and 4000 has the two 16050s above it.
    const long long scores[] = {900, 16050, 0, 16050, 4000};
    const int ranks[] = {1, 1, 3, 1, 3};
    for (std::size_t i = 0; i < std::size(scores); ++i) {
        const Reply r = postScore(port_, scores[i], int(i));
        ASSERT_EQ(r.status, 200) << r.body << r.error;
        EXPECT_EQ(r.header("content-type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(r.body, "result_var=" + std::to_string(ranks[i]));
    }
    const auto board = scoresJson(port_);
    const auto& unproven = board.at("unproven").as_array();
    ASSERT_EQ(unproven.size(), 5u);
    EXPECT_EQ(unproven[0].at("score").as_int64(), 16050);
    EXPECT_EQ(unproven[4].at("score").as_int64(), 0);
    // The same post was answered with rank 3 when it came. The board ranks it anew among all five,
    // where four are higher.
    EXPECT_EQ(unproven[4].at("rank").as_int64(), 5);
    EXPECT_TRUE(board.at("proven").as_array().empty());
}

TEST_P(Flows, AReplayIsProvenShownFirstAndItsReplayServed) {
    const std::string replay = wonGameReplay();
    // The spaces around the name are there to be trimmed, and the tag inside it to be kept: the
    // JSON gives the name back as sent, and only the page escapes it.
    const Reply proven = postReplay(port_, replay, "16050", "  Pat <script>  ");
    ASSERT_EQ(proven.status, 200) << proven.body << proven.error;
    auto fields = formFields(proven.body);
    EXPECT_EQ(fields["result"], "proven");
    EXPECT_EQ(fields["score"], "16050");
    EXPECT_EQ(fields["rank"], "1");
    const std::string id = fields["id"];
    EXPECT_EQ(fields["replay"], "/replays/" + id + ".txt");
    EXPECT_EQ(fields["watch"], "/play/?replay=/replays/" + id + ".txt");

    // Sent again (a retry): the same proof.
    const Reply again = postReplay(port_, replay, "16050", "Pat");
    // A proof is known by its replay, so the different name sent this time neither makes a second
    // entry nor replaces the first name, as the board below shows.
    EXPECT_EQ(formFields(again.body)["id"], id);
    EXPECT_EQ(formFields(again.body)["already"], "1");

    // Higher than the proven 16050 on purpose: the page must still list the proven score first.
    postScore(port_, 20000);  // a better score, unproven
    const auto board = scoresJson(port_);
    const auto& list = board.at("proven").as_array();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].at("name").as_string(), "Pat <script>");
    EXPECT_EQ(list[0].at("score").as_int64(), 16050);
    // The proof stands as a post of its own (no post came before it): only
    // the 20000 is unproven.
    ASSERT_EQ(board.at("unproven").as_array().size(), 1u);
    EXPECT_EQ(board.at("unproven").as_array()[0].at("score").as_int64(), 20000);

    const Reply file = request(port_, {.target = "/replays/" + id + ".txt"});
    EXPECT_EQ(file.status, 200);
    // Served byte for byte as it was sent, so it can be played or proven again.
    EXPECT_EQ(file.body, replay);
    EXPECT_EQ(request(port_, {.target = "/replays/999.txt"}).status, 404);
    // An id with anything after its digits is no id; a lenient number parser would take 1x for 1.
    EXPECT_EQ(request(port_, {.target = "/replays/1x.txt"}).status, 404);

    // The page: the proven score first, its name escaped, the unproven marked.
    const Reply page = request(port_, {.target = "/?period=today"});
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.header("content-security-policy").find("default-src 'none'"), std::string::npos);
    // Looks through the whole page, so the page itself may not contain a plain script tag either.
    EXPECT_EQ(page.body.find("<script>"), std::string::npos);
    const auto provenAt = page.body.find("Pat &lt;script&gt;");
    const auto unprovenAt = page.body.find("unproven</td>");
    // Both positions are checked before they are compared: npos is the largest value, so a missing
    // "unproven" cell would otherwise pass the comparison.
    ASSERT_NE(provenAt, std::string::npos);
    ASSERT_NE(unprovenAt, std::string::npos);
    EXPECT_LT(provenAt, unprovenAt);
    EXPECT_NE(page.body.find("href=\"/play/?replay=/replays/" + id + ".txt\""), std::string::npos);
}

TEST_P(Flows, TheProofClaimsThePostTheGameMadeBeforeIt) {
    // What the window does: the movie's post, then the replay. The post
    // carries the `ran` the game drew, which the proof draws again.
    const std::string replay = wonGameReplay();
    // Proves the replay here first, only to learn which ran the game draws; nothing is stored by
    // this.
    const ProofResult played = carriedProver().prove(replay);
    ASSERT_TRUE(played.proven) << played.refusal;
    const int ran = played.proven->ran;
    ASSERT_EQ(postScore(port_, 16050, ran).status, 200);
    // The modulo keeps ran within 0 to 999, so 999 turns into 0. The two posts differ in nothing
    // but ran, which is what the proof has to tell them apart by.
    ASSERT_EQ(postScore(port_, 16050, (ran + 1) % 1000).status, 200);  // another game's post of the same score
    const Reply proof = postReplay(port_, replay, "16050");
    ASSERT_EQ(proof.status, 200) << proof.body;
    // The other post has the same score, and a tie does not push the rank down.
    EXPECT_EQ(formFields(proof.body)["rank"], "1");
    const auto board = scoresJson(port_);
    EXPECT_EQ(board.at("proven").as_array().size(), 1u);
    // The post the proof claimed shows as proven; the other stays unproven.
    ASSERT_EQ(board.at("unproven").as_array().size(), 1u);
    EXPECT_EQ(board.at("unproven").as_array()[0].at("score").as_int64(), 16050);
    // Ranked as two posts of 16050, not three.
    EXPECT_EQ(postScore(port_, 100).body, "result_var=3");
}

INSTANTIATE_TEST_SUITE_P(Portal, Flows, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgresql),
                         [](const auto& info) { return std::string(toString(info.param)); });

// Each test gets a fixture of its own, and with it an empty store, so the checks that nothing was
// stored start from nothing. One store kind is enough here, and SQLite is used without a skip
// check.
class Hostile : public ::testing::Test {
protected:
    void SetUp() override { port_ = portal_.port(); }
    RunningPortal portal_{StoreKind::Sqlite};
    unsigned short port_ = 0;
};

TEST_F(Hostile, RefusedReplaysAreAnsweredWithTheReasonAndStoreNothing) {
    // The replay itself is good and reaches 16050; only the claimed score is wrong.
    const Reply wrongClaim = postReplay(port_, wonGameReplay(), "99999");
    EXPECT_EQ(wrongClaim.status, 422);
    auto fields = formFields(wrongClaim.body);
    EXPECT_EQ(fields["result"], "refused");
    EXPECT_NE(fields["reason"].find("not the 99999"), std::string::npos) << fields["reason"];
    EXPECT_EQ(postReplay(port_, "random seed:1\n3 down q\n9 end\n").status, 422);
    // A bad name is a fault of the request and gets 400, where a replay that fails its proof gets
    // 422. Both names here come with a replay that would be proven.
    EXPECT_EQ(postReplay(port_, wonGameReplay(), "16050", std::string(65, 'n')).status, 400);
    EXPECT_EQ(postReplay(port_, wonGameReplay(), "16050", "tab\there").status, 400);
    EXPECT_TRUE(scoresJson(port_).at("proven").as_array().empty());
    // A refused replay must not leave a plain post behind either.
    EXPECT_TRUE(scoresJson(port_).at("unproven").as_array().empty());
}

TEST_F(Hostile, BadRequestsAreRefusedWithTheirReason) {
    const std::string form = "application/x-www-form-urlencoded";
    // A score post with this body.
    const auto post = [&](std::string body) {
        return Call{.method = "POST", .target = "/all/end.php?ran=1", .body = std::move(body), .contentType = form};
    };
    // Several rows take the well-formed post, score=1&game_id=67 with ran=1, and spoil one part,
    // so the status can only come from that part. In the UTF-8 row the escapes are valid, but the
    // byte C3 opens a two-byte sequence and 28 cannot continue it. The row 1e9 shows that a score
    // must be written as a plain whole number.
    struct Case {
        const char* what;
        Call call;
        int status;
    } const cases[] = {
        {"a bad escape", post("score=%zz&game_id=67"), 400},
        {"not UTF-8", post("score=1&game_id=67&bubi1=%C3%28"), 400},
        {"an unknown field", post("score=1&game_id=67&admin=1"), 400},
        {"a field twice", post("score=1&score=2&game_id=67"), 400},
        {"too many fields", post("a&b&c&d&e&f&g&h&i"), 400},
        {"a long field", post("score=1&game_id=67&bubi1=" + std::string(65, 'x')), 400},
        {"a score that is no number", post("score=1e9&game_id=67"), 400},
        {"SQL for a score", post("score=1;DROP%20TABLE%20scores&game_id=67"), 400},
        {"no game", post("score=1"), 400},
        {"a body too large", post(std::string(5000, 'a')), 413},
        {"no ran",
         {.method = "POST", .target = "/all/end.php", .body = "score=1&game_id=67", .contentType = form},
         400},
        {"another body type",
         {.method = "POST", .target = "/all/end.php?ran=1", .contentType = "application/json"},
         415},
        {"a GET of the post", {.target = "/all/end.php?ran=1"}, 405},
        {"a POST of the page", {.method = "POST", .target = "/", .body = "x=1", .contentType = form}, 405},
        {"no such page", {.target = "/admin"}, 404},
        {"a bad period", {.target = "/?period=forever"}, 400},
        {"a body on a page", {.target = "/", .body = "x=1"}, 413},
    };
    // EXPECT and the trace let the remaining rows run after a failure and name the row that
    // failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reply r = request(port_, c.call);
        EXPECT_EQ(r.status, c.status) << r.body << r.error;
    }
    // Nothing was stored, and the SQL did nothing: the store still answers.
    const auto board = scoresJson(port_);
    EXPECT_TRUE(board.at("unproven").as_array().empty());
    EXPECT_EQ(postScore(port_, 5).status, 200);
}

TEST_F(Hostile, TextThatLooksLikeSqlOrMarkupIsStoredAsTextAndShownEscaped) {
    const std::string form = "application/x-www-form-urlencoded";
    // Decoded, bubi1 is '; DROP TABLE scores; -- and bubi2 is <img src=x>, while user_id is " OR
    // 1=1. The post is well formed, so it is accepted with 200 and not filtered.
    const Reply r = request(port_, {.method = "POST",
                                    .target = "/all/end.php?ran=3",
                                    .body = "bubi1=%27%3B%20DROP%20TABLE%20scores%3B%20--&bubi2=%3Cimg%20src%3Dx%3E"
                                            "&score=77&game_id=67&user_id=%22%20OR%201%3D1",
                                    .contentType = form});
    EXPECT_EQ(r.status, 200) << r.body;
    // The name holds all five characters that matter in HTML: both angle brackets, both quotes and
    // the ampersand.
    const Reply proof = postReplay(port_, wonGameReplay(), "16050", "<img src=x onerror=alert(1)>'\"&");
    ASSERT_EQ(proof.status, 200) << proof.body;
    const Reply page = request(port_, {.target = "/"});
    // Covers the name and the posted fields at once: no image tag may appear anywhere in the page.
    EXPECT_EQ(page.body.find("<img"), std::string::npos);
    EXPECT_NE(page.body.find("&lt;img src=x onerror=alert(1)&gt;&#39;&quot;&amp;"), std::string::npos);
    // The post of 77 is still there, so the table was not dropped; the proof adds nothing to the
    // unproven list.
    EXPECT_EQ(scoresJson(port_).at("unproven").as_array().size(), 1u);
}

TEST_F(Hostile, RequestsThatAreNoHttpOrTooLargeAHeadAreAnsweredAndClosed) {
    // Has no method, target and version, so it cannot be read as a request line.
    EXPECT_NE(raw(port_, "HELLO\r\n\r\n", std::chrono::seconds(5)).find("400 Bad Request"), std::string::npos);
    EXPECT_NE(
        raw(port_, "GET / HTTP/1.1\r\nX: " + std::string(10000, 'a') + "\r\n\r\n", std::chrono::seconds(5)).find("431"),
        std::string::npos);
    // A body announced larger than the route takes is refused before it comes.
    const std::string announced = raw(port_,
                                      "POST /all/end.php?ran=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n"
                                      "Content-Type: application/x-www-form-urlencoded\r\n\r\nscore=1",
                                      std::chrono::seconds(5));
    EXPECT_NE(announced.find("413"), std::string::npos) << announced;
    // Chunked, past the bound as it comes.
    std::string chunked = "POST /all/end.php?ran=1 HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Chunk sizes are hexadecimal: 400 is 1024 bytes, and ten chunks make 10240. No total is
    // announced, so the server has to count as the chunks arrive.
    for (int i = 0; i < 10; ++i) chunked += "400\r\n" + std::string(1024, 'a') + "\r\n";
    chunked += "0\r\n\r\n";
    EXPECT_NE(raw(port_, chunked, std::chrono::seconds(5)).find("413"), std::string::npos);
}

TEST_F(Hostile, TheServedFolderGivesItsFilesAndNothingOutsideIt) {
    namespace fs = std::filesystem;
    // The process id keeps test programs running at the same time out of each other's folder.
    const fs::path top = fs::temp_directory_path() / ("kestrimo-web-" + std::to_string(getpid()));
    fs::create_directories(top / "web" / "sub");
    std::ofstream(top / "web" / "index.html") << "<p>the game</p>";
    std::ofstream(top / "web" / "sub" / "game.js") << "play();";
    std::ofstream(top / "web" / ".secret") << "hidden";
    std::ofstream(top / "outside.txt") << "private";
    // The link lies inside the served folder but leads out of it, so a check of the path's text
    // alone would let it through.
    fs::create_symlink(top / "outside.txt", top / "web" / "link.txt");

    PortalOptions options = quietOptions();
    options.webFolder = (top / "web").string();
    // A second portal beside the fixture's, which was built without a web folder.
    RunningPortal portal(StoreKind::Sqlite, options);
    const unsigned short port = portal.port();
    // A path ending at the folder gives index.html, and the query plays no part in choosing the
    // file.
    const Reply index = request(port, {.target = "/play/?replay=/replays/1.txt"});
    EXPECT_EQ(index.status, 200);
    EXPECT_EQ(index.body, "<p>the game</p>");
    EXPECT_EQ(index.header("content-type"), "text/html; charset=utf-8");
    const Reply js = request(port, {.target = "/play/sub/game.js"});
    EXPECT_EQ(js.body, "play();");
    EXPECT_EQ(js.header("content-type"), "text/javascript; charset=utf-8");
    const Reply head = request(port, {.method = "HEAD", .target = "/play/sub/game.js"});
    EXPECT_EQ(head.status, 200);
    // HEAD must announce the length GET would send: play(); has 7 characters.
    EXPECT_EQ(head.header("content-length"), "7");
    // The slash matters to the browser: relative links in the page resolve under /play/ only when
    // the address ends in it.
    EXPECT_EQ(request(port, {.target = "/play"}).header("location"), "/play/");
    // The page is told to post to the portal that serves it, its own
    // settings kept.
    EXPECT_EQ(request(port, {.target = "/play/settings.json"}).body, R"({"portal":"same-origin"})");
    // Written while the portal runs, so the next request has to pick up the file. The volume stays
    // and the portal entry is replaced.
    std::ofstream(top / "web" / "settings.json") << R"({"volume": 30, "portal": "elsewhere.example"})";
    EXPECT_EQ(request(port, {.target = "/play/settings.json"}).body, R"({"volume":30,"portal":"same-origin"})");

    // The escapes stand for a dot (%2e), a slash (%2F), a backslash (%5C) and a zero byte (%00),
    // so a check made before decoding would miss them. The dot file and the link do exist in the
    // folder, yet they get the same 404 as the last path, which names no file.
    const char* outside[] = {"/play/../outside.txt",
                             "/play/%2e%2e/outside.txt",
                             "/play/sub/%2E%2E%2F%2E%2E%2Foutside.txt",
                             "/play/sub%2F..%2F..%2Foutside.txt",
                             "/play/.secret",
                             "/play/link.txt",
                             "/play/sub/..%5C..%5Coutside.txt",
                             "/play/%00index.html",
                             "/play/nothing.js"};
    for (const char* target : outside) {
        SCOPED_TRACE(target);
        const Reply r = request(port, {.target = target});
        EXPECT_EQ(r.status, 404) << r.body;
        EXPECT_EQ(r.body.find("private"), std::string::npos);
    }
    fs::remove_all(top);
}

TEST(Limits, AFloodFromOneAddressIsToldToWaitWhileOthersAreServed) {
    PortalOptions options = quietOptions();
    // One post a second, with a burst of 5 before that limit bites.
    options.rates.scorePost = {1, 5};
    RunningPortal portal(StoreKind::Sqlite, options);
    int ok = 0, tooMany = 0;
    for (int i = 0; i < 20; ++i) {
        const Reply r = postScore(portal.port(), i);
        if (r.status == 200) ++ok;
        // A refusal must also say how long to wait.
        if (r.status == 429) {
            ++tooMany;
            EXPECT_FALSE(r.header("retry-after").empty());
        }
    }
    EXPECT_GE(ok, 5);
    EXPECT_LE(ok, 7);  // the burst, and what one second gives back while the flood lasts
    // Each of the 20 got either a rank or the request to wait, with no other status and no broken
    // connection.
    EXPECT_EQ(ok + tooMany, 20);
    EXPECT_EQ(postScore(portal.port(), 1, 1, "127.0.0.2").status, 200);
    // Only the posts answered were stored.
    EXPECT_EQ(int(portal.store().board(67, 0, 100).unproven.size()), ok + 1);
}

TEST(Limits, ConnectionsPerAddressAreBoundedAndSlowClientsDropped) {
    ServerOptions server;
    server.maxConnectionsPerAddress = 3;
    // Shorter than the slow clients need by far: their head is 27 bytes, and at 400 ms a byte it
    // takes 10.8 seconds.
    server.requestTime = std::chrono::milliseconds(1500);
    RunningPortal portal(StoreKind::Sqlite, quietOptions(), server);
    const unsigned short port = portal.port();
    // Three clients that send a head a byte at a time, too slowly to finish
    // in time; a fourth from the same address is turned away at once.
    const std::string head = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
    std::vector<std::future<std::string>> slow;
    for (int i = 0; i < 3; ++i)
        slow.push_back(std::async(std::launch::async, [&] {
            namespace net = boost::asio;
            // Each client has its own context and socket, as they run on separate threads.
            net::io_context ioc;
            net::ip::tcp::socket s(ioc);
            s.connect({net::ip::make_address("127.0.0.1"), port});
            const auto start = std::chrono::steady_clock::now();
            boost::system::error_code ec;
            for (char c : head) {
                // The drop shows up as a failed write. The first write after the server closes may
                // still succeed, so the client can notice one byte late.
                net::write(s, net::buffer(&c, 1), ec);
                if (ec) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
            }
            // Near 10800 ms if the client was never dropped. The check at the end allows 27 * 400
            // - 2000 = 8800, well past the 1500 ms deadline but short of the full head.
            const auto dropped = std::chrono::steady_clock::now() - start;
            return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(dropped).count());
        }));
    // Gives the three time to connect and take up the allowance, while staying well inside their
    // 1500 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_NE(raw(port, head, std::chrono::seconds(3)).find("503"), std::string::npos);
    // Another address is served meanwhile, at once.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(request(port, {.target = "/", .from = "127.0.0.2"}).status, 200);
    // The bound is below the slow clients' request time, so being served cannot rest on a full
    // wait for one of them.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // Each slow client was dropped at its deadline, long before its head was sent.
    for (auto& f : slow) EXPECT_LT(std::stol(f.get()), long(head.size()) * 400 - 2000);
}

TEST(Limits, ProofsBeyondThoseAtOnceAreAskedToComeBack) {
    PortalOptions options = quietOptions();
    // With room for one proof, a second replay that arrives while the first is being played is
    // turned away and not queued.
    options.proofsAtOnce = 1;
    RunningPortal portal(StoreKind::Sqlite, options);
    // Four of the won game, each of another seed: another game each.
    std::vector<std::future<Reply>> replies;
    for (int i = 0; i < 4; ++i) {
        std::string replay = wonGameReplay();
        // Swaps the 6 characters of seed:1 for seed:100 to seed:103. The texts must differ, since
        // the same replay sent again is answered from the stored proof.
        replay.replace(replay.find("seed:1"), 6, "seed:" + std::to_string(100 + i));
        // The replay is captured by copy because the string ends with this round of the loop while
        // the task may still be running. The portal outlives the tasks, as each future is waited
        // for below.
        replies.push_back(
            std::async(std::launch::async, [&portal, replay] { return postReplay(portal.port(), replay); }));
    }
    int busy = 0, answered = 0;
    for (auto& f : replies) {
        const Reply r = f.get();
        if (r.status == 503) {
            ++busy;
            EXPECT_FALSE(r.header("retry-after").empty());
        } else if (r.status == 422 || r.status == 200) {
            ++answered;
        }
    }
    EXPECT_GE(busy, 1);
    EXPECT_GE(answered, 1);
    // No reply had any other status, so none was dropped or failed.
    EXPECT_EQ(busy + answered, 4);
}

}  // namespace
}  // namespace kestrimo::portal
