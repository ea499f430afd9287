// The portal's requests, apart from the sockets they come on (server.h):
//     POST /all/end.php?ran=N      the movie's score post; answers result_var=RANK
//     POST /all/replay.php         a finished game's replay, proven by playing it
//     GET  /                       the leaderboard page (?period=today|week|all)
//     GET  /scores.json            the same as JSON
//     GET  /replays/ID.txt         a proven game's replay
//     GET  /play/...               the web build, from the folder given
// What each takes and answers is in portal/README.md.
//
// A request is looked at twice: by its head, before its body is read (the
// route, the method, the per-address rate, the body's bound), and whole.
// Answers may come later, from the writer or a proof, on another thread.
#pragma once

#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "portal/form.h"
#include "portal/rate_limit.h"
#include "portal/store.h"
#include "portal/web_folder.h"
#include "portal/writer.h"

namespace kestrimo::portal {

class Prover;

struct RequestHead {
    std::string method = {};
    std::string target = {};       // as sent: path and query, still encoded
    std::string contentType = {};  // empty when not given
    std::string address = {};      // the client's
};

struct Request {
    RequestHead head;
    std::string body;
};

struct Response {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string file;    // when set, the answer's body is this file
    bool close = false;  // the connection ends after it
};

struct PortalOptions {
    int gameId = 0;         // the game whose scores the board shows
    std::string webFolder;  // served at /play/; empty: none
    RateLimits rates;       // per address
    int proofsAtOnce = 2;   // replays played at the same time; more are asked to come back
    int boardSize = 100;    // entries in each list of the board
    std::size_t maxNameBytes = 64;
    std::size_t maxScoreBody = 4 * 1024;
};

class Portal {
public:
    // Neither `store` nor `prover` is owned; both outlive the portal.
    Portal(Store& store, const Prover& prover, PortalOptions options);
    // Finishes.
    ~Portal();
    // Waits for the proofs under way and the writes waiting, whose answers
    // are given; takes nothing more.
    void finish();

    // The most body the request may carry.
    std::size_t bodyLimit(const RequestHead& head) const;
    std::size_t largestBody() const;
    // An answer that ends the request before its body is read: no such
    // route, a method it does not take, too many from this address.
    std::optional<Response> admit(const RequestHead& head);
    // Answers the request through `done`, now or later, from any thread.
    void handle(Request request, std::function<void(Response)> done);

private:
    enum class Route { ScorePost, Replay, Board, Scores, ReplayFile, PlayFolder, Play, None };
    static Route routeOf(std::string_view path);
    void scorePost(const Request& request, std::string_view query, std::function<void(Response)> done);
    void replayPost(const Request& request, std::function<void(Response)> done);
    Response board(std::string_view query, bool json);
    Response replayFile(std::string_view path);
    Response play(std::string_view path);
    Response pageSettings();

    Store& store_;
    const Prover& prover_;
    PortalOptions options_;
    RateLimiter rates_;
    WebFolder web_;
    std::atomic<int> proving_{0};
    boost::asio::thread_pool proofs_;
    Writer writer_;  // last: goes first, after the proofs that feed it are done
};

}  // namespace kestrimo::portal
