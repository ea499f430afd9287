/*
 * Answers each request in two steps: admit judges the head alone (path, method, rate, content
 * type), and handle then does the work and gives its Response to `done`. Reads are answered before
 * handle returns. A score post is checked and queued on the writer, whose callback answers once
 * the rank is known; a replay first goes through the proof pool and then to the same writer. Where
 * a queue or the proof places are full, the client gets a 503 with a time to wait. Refusals of
 * posts are form-encoded, like the answers.
 */
#include "portal/portal.h"

#include <boost/asio/post.hpp>
#include <boost/json.hpp>

#include <charconv>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>

#include "portal/board_page.h"
#include "portal/proof.h"

namespace kestrimo::portal {

namespace json = boost::json;

namespace {

constexpr const char* kFormType = "application/x-www-form-urlencoded";
// The page's own rules: no script, no frames, nothing from elsewhere.
constexpr const char* kPagePolicy =
    "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";
// What the score post may hold: the five fields the movie sends.
constexpr std::string_view kScoreFields[] = {"bubi1", "bubi2", "score", "game_id", "user_id"};
constexpr std::string_view kReplayFields[] = {"replay", "score", "name"};

// Wall-clock time, because it is both stored as the time of receipt and compared with the start of
// a period.
std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Response formAnswer(int status, const Form& fields) {
    Response r;
    r.status = status;
    r.contentType = kFormType;
    r.body = encodeForm(fields);
    return r;
}

Response failure(int status, const std::string& why) { return formAnswer(status, {{"error", why}}); }

// For passing trouble only; `retryAfter` is in seconds.
Response busy(const std::string& why, int retryAfter) {
    Response r = failure(503, why);
    r.headers.emplace_back("Retry-After", std::to_string(retryAfter));
    return r;
}

// A whole number of at most `digits` digits, with a '-' when `negative`.
template <class Int>
std::optional<Int> wholeNumber(std::string_view text, std::size_t digits, bool negative) {
    // '-' counts as a sign only where negative numbers are allowed, and never towards `digits`. A
    // '+' or a space is refused.
    const bool minus = negative && !text.empty() && text.front() == '-';
    const std::string_view body = minus ? text.substr(1) : text;
    // The digit limit is what keeps the number in range, so callers must choose it to fit Int: 9
    // digits fit an int, 18 an int64. That is why the result of from_chars needs no check. "-"
    // alone leaves an empty body and is refused.
    if (body.empty() || body.size() > digits) return std::nullopt;
    for (char c : body)
        if (c < '0' || c > '9') return std::nullopt;
    Int value{};
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Every field of `form` one of `allowed`, none twice; "" or why not.
template <std::size_t N>
std::string onlyKnownFields(const Form& form, const std::string_view (&allowed)[N]) {
    // Compares each name with all before it; the callers' maxFields of 8 and 3 keep that short.
    // Refusing doubles means field() cannot silently pick one of two values later.
    for (std::size_t i = 0; i < form.size(); ++i) {
        const std::string& name = form[i].first;
        if (std::find(std::begin(allowed), std::end(allowed), name) == std::end(allowed))
            return "the field '" + name + "' is not one this portal takes";
        for (std::size_t j = 0; j < i; ++j)
            if (form[j].first == name) return "the field '" + name + "' is given twice";
    }
    return {};
}

// A missing type is accepted, and a suffix such as "; charset=utf-8" does no harm.
bool isFormType(const std::string& type) { return type.empty() || type.starts_with(kFormType); }

// A name for the board: trimmed, no control characters, not too long.
std::optional<std::string> boardName(const std::string& raw, std::size_t maxBytes) {
    const auto first = raw.find_first_not_of(' ');
    // Nothing but spaces is an empty name, not a refused one.
    if (first == std::string::npos) return std::string();
    // "  Al  " has its first letter at 2 and its last at 3, so 3 - 2 + 1 = 2 bytes are kept. The
    // length limit applies after this trimming.
    const std::string name = raw.substr(first, raw.find_last_not_of(' ') - first + 1);
    if (name.size() > maxBytes) return std::nullopt;
    // Unsigned, since the bytes of non-ASCII letters could otherwise be negative and pass for
    // control characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return std::nullopt;
    return name;
}

// Both parts are views into `target`, which must outlive them. "/scores.json?period=week" gives
// "/scores.json" and "period=week".
std::pair<std::string_view, std::string_view> splitTarget(std::string_view target) {
    const auto q = target.find('?');
    if (q == std::string_view::npos) return {target, {}};
    return {target.substr(0, q), target.substr(q + 1)};
}

// Names the two post paths again, apart from routeOf: a new kind of post has to be added in both,
// or it is counted as page traffic.
Traffic trafficOf(std::string_view path) {
    if (path == "/all/end.php") return Traffic::ScorePost;
    if (path == "/all/replay.php") return Traffic::Proof;
    return Traffic::Page;
}

}  // namespace

// The members are built from options_, not from the parameter, which has been moved from; options_
// therefore has to be declared before those that read it. The pool gets at least one thread even
// if proofsAtOnce is zero or less.
Portal::Portal(Store& store, const Prover& prover, PortalOptions options)
    : store_(store), prover_(prover), options_(std::move(options)), rates_(options_.rates), web_(options_.webFolder),
      proofs_(std::size_t(std::max(1, options_.proofsAtOnce))), writer_(store) {}

// main has normally called finish already, so both of its steps must bear a second call.
Portal::~Portal() { finish(); }

void Portal::finish() {
    // The pool goes first because its jobs add records to the writer; the other way round, a proof
    // still running would find the writer finished.
    proofs_.join();
    writer_.finish();
}

// Paths match exactly, save for the two prefixes. "/play" stands apart from "/play/" because it is
// only redirected: relative addresses in the page resolve properly only with the final slash.
Portal::Route Portal::routeOf(std::string_view path) {
    if (path == "/all/end.php") return Route::ScorePost;
    if (path == "/all/replay.php") return Route::Replay;
    if (path == "/") return Route::Board;
    if (path == "/scores.json") return Route::Scores;
    if (path.starts_with("/replays/")) return Route::ReplayFile;
    if (path == "/play") return Route::PlayFolder;
    if (path.starts_with("/play/")) return Route::Play;
    return Route::None;
}

// The most body bytes to accept for this head. For a replay, each byte of text and name may take
// three as %XX, and 256 more leave room for the field names, the separators and the score. Reads
// and unknown paths get 0.
std::size_t Portal::bodyLimit(const RequestHead& head) const {
    const auto [path, query] = splitTarget(head.target);
    switch (routeOf(path)) {
    case Route::ScorePost: return options_.maxScoreBody;
    // Form-encoding a replay makes it longer: a newline is three bytes.
    case Route::Replay: return prover_.limits().maxBytes * 3 + options_.maxNameBytes * 3 + 256;
    default: return 0;
    }
}

// Takes the replay's limit for the greatest of all; a route allowed more would have to be
// considered here. Only the target matters to bodyLimit.
std::size_t Portal::largestBody() const { return bodyLimit({.method = "POST", .target = "/all/replay.php"}); }

// Nullopt means the request may go on to handle. Unknown paths and wrong methods are refused
// before the rate is counted and so use up none of it, while a wrong content type does.
std::optional<Response> Portal::admit(const RequestHead& head) {
    const auto [path, query] = splitTarget(head.target);
    const Route route = routeOf(path);
    if (route == Route::None) return failure(404, "no such page");
    const bool post = route == Route::ScorePost || route == Route::Replay;
    const bool read = head.method == "GET" || head.method == "HEAD";
    // Post routes take POST alone; the others take GET and HEAD.
    if (post ? head.method != "POST" : !read) {
        Response r = failure(405, "not a method this page takes");
        r.headers.emplace_back("Allow", post ? "POST" : "GET, HEAD");
        return r;
    }
    const Traffic traffic = trafficOf(path);
    if (!rates_.allow(head.address, traffic)) {
        Response r = failure(429, "too many requests from this address; try again later");
        r.headers.emplace_back("Retry-After", std::to_string(rates_.retryAfter(traffic)));
        // Of the refusals here, only this one also sets `close`.
        r.close = true;
        return r;
    }
    if (post && !isFormType(head.contentType))
        return failure(415, "the body is to be form-encoded (" + std::string(kFormType) + ")");
    return std::nullopt;
}

// `done` may be called before this returns or later from another thread. `request` lives only
// until the return, and `path` and `query` point into it, so whatever outlasts the call must be
// copied.
void Portal::handle(Request request, std::function<void(Response)> done) {
    const auto [path, query] = splitTarget(request.head.target);
    switch (routeOf(path)) {
    case Route::ScorePost: return scorePost(request, query, std::move(done));
    case Route::Replay: return replayPost(request, std::move(done));
    case Route::Board: return done(board(query, false));
    case Route::Scores: return done(board(query, true));
    case Route::ReplayFile: return done(replayFile(path));
    case Route::PlayFolder: {
        Response r;
        r.status = 301;
        r.headers.emplace_back("Location", "/play/");
        return done(r);
    }
    // 6 is the length of "/play/", which leaves a path relative to the web folder, empty for the
    // folder itself.
    case Route::Play: return done(play(path.substr(6)));
    case Route::None: return done(failure(404, "no such page"));
    }
}

// Takes `ran` from the address and the other values from the body. All checks come before the
// queue, so the writer gets only complete posts.
void Portal::scorePost(const Request& request, std::string_view query, std::function<void(Response)> done) {
    std::string error;
    const auto q = parseForm(query, {.maxFields = 4, .maxNameBytes = 16, .maxValueBytes = 16}, error);
    if (!q) return done(failure(400, "the address's query: " + error));
    const std::string* ranText = field(*q, "ran");
    const auto ran = ranText ? wholeNumber<int>(*ranText, 9, false) : std::nullopt;
    // One answer for a missing `ran` and for one that is not a number of up to 9 digits.
    if (!ran) return done(failure(400, "the address has no ran=N"));

    const auto form = parseForm(request.body, {.maxFields = 8, .maxNameBytes = 16, .maxValueBytes = 64}, error);
    if (!form) return done(failure(400, error));
    if (const std::string problem = onlyKnownFields(*form, kScoreFields); !problem.empty())
        return done(failure(400, problem));
    const std::string* scoreText = field(*form, "score");
    const std::string* gameText = field(*form, "game_id");
    const auto score = scoreText ? wholeNumber<std::int64_t>(*scoreText, 15, true) : std::nullopt;
    const auto game = gameText ? wholeNumber<int>(*gameText, 9, false) : std::nullopt;
    if (!score) return done(failure(400, "score is to be a whole number"));
    if (!game) return done(failure(400, "game_id is to be a whole number"));

    ScorePost post{.gameId = *game, .score = *score, .ran = *ran};
    // These three are optional: one that was not sent leaves the default of ScorePost in place.
    if (const auto* v = field(*form, "bubi1")) post.bubi1 = *v;
    if (const auto* v = field(*form, "bubi2")) post.bubi2 = *v;
    if (const auto* v = field(*form, "user_id")) post.userId = *v;
    post.address = request.head.address;
    post.receivedAt = nowMs();
    // `done` is copied into the callback, not moved, because it is still needed below if the post
    // is not queued.
    const bool queued = writer_.add(std::move(post), [done](std::optional<int> rank, const std::string& why) {
        if (!rank) return done(busy("the score could not be stored: " + why, 5));
        done(formAnswer(200, {{"result_var", std::to_string(*rank)}}));
    });
    // A full queue clears soon, hence 1 second; a store that failed is given 5.
    if (!queued) done(busy("too many posts are waiting to be stored", 1));
}

void Portal::replayPost(const Request& request, std::function<void(Response)> done) {
    std::string error;
    // A replay of maxBytes, or of one byte more, passes this step and is left to the prover; a
    // longer one is refused here. The score and the name share this limit but have narrower checks
    // of their own below.
    const auto form = parseForm(
        request.body, {.maxFields = 3, .maxNameBytes = 16, .maxValueBytes = prover_.limits().maxBytes + 1}, error);
    if (!form) return done(failure(400, error));
    if (const std::string problem = onlyKnownFields(*form, kReplayFields); !problem.empty())
        return done(failure(400, problem));
    const std::string* replay = field(*form, "replay");
    if (!replay) return done(failure(400, "no replay field"));
    // Stays empty if no score was sent, which is allowed; a score that is sent but malformed is
    // refused.
    std::optional<std::int64_t> claimed;
    if (const std::string* s = field(*form, "score")) {
        claimed = wholeNumber<std::int64_t>(*s, 15, true);
        if (!claimed) return done(failure(400, "score is to be a whole number"));
    }
    const std::string* rawName = field(*form, "name");
    const auto name = boardName(rawName ? *rawName : std::string(), options_.maxNameBytes);
    if (!name)
        return done(failure(400, "the name is to be at most " + std::to_string(options_.maxNameBytes) +
                                     " bytes of text without control characters"));

    // A proof takes a core for up to its CPU bound: only so many at once.
    if (proving_.fetch_add(1) >= options_.proofsAtOnce) {
        // fetch_add returns the count before the addition. With proofsAtOnce at 2, the first two
        // posts see 0 and 1 and go on; a third sees 2, gives its place back and is refused. Adding
        // first and testing after keeps two simultaneous posts from both taking the last place.
        proving_.fetch_sub(1);
        return done(busy("the portal is proving other games; try again in a moment", 2));
    }
    // A copy, since the proof runs after handle has returned and its request is gone; the record
    // still needs the address.
    auto job = std::make_shared<Request>(request);
    // Runs on a pool thread. `this` stays valid because finish joins the pool before the portal's
    // members go. The lambda is mutable so that the replay can be moved into the record once it
    // has been proved.
    boost::asio::post(proofs_, [this, job, replay = *replay, claimed, name = *name, done]() mutable {
        const ProofResult result = prover_.prove(replay, claimed);
        // The place is given back before the write, so a slow store does not hold up other proofs.
        proving_.fetch_sub(1);
        // A refused replay is an ordinary outcome: it gets 422 with the reason, and nothing is
        // stored.
        if (!result.proven) return done(formAnswer(422, {{"result", "refused"}, {"reason", result.refusal}}));
        const ProvenGame& g = *result.proven;
        // Score, game and times come from the proof's own result; the claimed score served only as
        // input to prove.
        ProofRecord record{.gameId = g.gameId,
                           .score = g.score,
                           .ran = g.ran,
                           .name = name,
                           .replay = std::move(replay),
                           .random = g.random,
                           .gameStart = g.gameStart,
                           .end = g.end,
                           .movie = prover_.identity(),
                           .address = job->head.address,
                           .receivedAt = nowMs(),
                           .cpuMicros = g.cpu.count()};
        // Copied out because `result`, which `g` refers to, is gone by the time the writer calls
        // back.
        const std::int64_t score = g.score;
        const bool queued =
            writer_.add(std::move(record), [done, score](std::optional<StoredProof> stored, const std::string& why) {
                if (!stored) return done(busy("the proof could not be stored: " + why, 5));
                Form answer{{"result", "proven"},
                            {"score", std::to_string(score)},
                            {"rank", std::to_string(stored->rank)},
                            {"id", std::to_string(stored->id)},
                            {"replay", replayPath(stored->id)},
                            {"watch", watchPath(stored->id)},
                            {"board", "/"}};
                // Sent only when the store already held this proof; the answer is otherwise the
                // same.
                if (stored->already) answer.emplace_back("already", "1");
                done(formAnswer(200, answer));
            });
        if (!queued) done(busy("too many writes are waiting to be stored", 1));
    });
}

Response Portal::board(std::string_view query, bool json) {
    std::string error;
    const auto q = parseForm(query, {.maxFields = 4, .maxNameBytes = 16, .maxValueBytes = 16}, error);
    if (!q) return failure(400, error);
    const std::string* name = field(*q, "period");
    // No period means all time, but an unknown one is an error and does not fall back to it.
    const auto period = name ? periodNamed(*name) : Period::AllTime;
    if (!period) return failure(400, "period is to be today, week or all");
    const std::int64_t since = periodStart(*period, nowMs());
    Board b;
    // A store that fails while reading becomes a 503 for this request alone.
    try {
        b = store_.board(options_.gameId, since, options_.boardSize);
    } catch (const std::exception& e) {
        return busy(std::string("the scores cannot be read now: ") + e.what(), 5);
    }
    Response r;
    if (json) {
        r.contentType = "application/json";
        r.body = boardJson(b, *period, options_.gameId, since);
    } else {
        r.contentType = "text/html; charset=utf-8";
        r.body = boardHtml(b, *period);
        r.headers.emplace_back("Content-Security-Policy", kPagePolicy);
    }
    // Caches may keep a copy but have to ask again before using it, since any post can change the
    // board.
    r.headers.emplace_back("Cache-Control", "no-cache");
    return r;
}

Response Portal::replayFile(std::string_view path) {
    // "/replays/" ID ".txt"
    std::string_view id = path.substr(9);
    // "/replays/42.txt" is "42.txt" after the prefix, and 42 once the ending is off. An id that is
    // malformed and one that is unknown get the same 404.
    if (!id.ends_with(".txt")) return failure(404, "no such replay");
    id.remove_suffix(4);
    const auto number = wholeNumber<std::int64_t>(id, 18, false);
    if (!number) return failure(404, "no such replay");
    std::optional<std::string> text;
    try {
        text = store_.replay(*number);
    } catch (const std::exception& e) {
        return busy(std::string("the replay cannot be read now: ") + e.what(), 5);
    }
    if (!text) return failure(404, "no such replay");
    Response r;
    r.contentType = "text/plain; charset=utf-8";
    r.body = std::move(*text);
    // Built from the parsed number and not from the path, so the header holds nothing but digits
    // from the request.
    r.headers.emplace_back("Content-Disposition",
                           "attachment; filename=\"kestrimo-replay-" + std::to_string(*number) + ".txt\"");
    return r;
}

Response Portal::play(std::string_view path) {
    if (!web_.serving()) return failure(404, "this portal serves no web build");
    // The page reads whom to post its scores to from settings.json beside
    // it: served from here, this portal, on the page's own origin.
    if (path == "settings.json") return pageSettings();
    const auto file = web_.find(path);
    if (!file) return failure(404, "no such file");
    Response r;
    r.contentType = contentTypeOf(*file);
    // Only the path is handed on; the file is not read here.
    r.file = *file;
    return r;
}

}  // namespace kestrimo::portal

namespace kestrimo::portal {

// Starts from the build's settings.json and replaces just "portal": {"a":1,"portal":"b"} keeps "a"
// and gets "same-origin".
Response Portal::pageSettings() {
    json::object settings;
    if (const auto file = web_.find("settings.json")) {
        std::ifstream in(*file);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        boost::system::error_code ec;
        json::value parsed = json::parse(text, ec);
        // A file that is missing, is not valid JSON or holds something other than an object leaves
        // the settings empty, and the page still learns its portal.
        if (!ec && parsed.is_object()) settings = std::move(parsed.as_object());
    }
    settings["portal"] = "same-origin";
    Response r;
    r.contentType = "application/json";
    r.body = json::serialize(settings);
    r.headers.emplace_back("Cache-Control", "no-cache");
    return r;
}

}  // namespace kestrimo::portal
