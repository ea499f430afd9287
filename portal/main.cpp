// kestrimo-portal: the score portal the movie posts to, with its board and
// the proof of scores by their replays. Options in portal/README.md; the
// defaults listen on 127.0.0.1:8000 with an SQLite file in the user's data
// folder. SIGINT or SIGTERM ends it after the writes waiting are stored.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "game/shell/root_timeline.h"
#include "launcher/movie_array.h"
#include "portal/carried_movie.h"
#include "portal/portal.h"
#include "portal/proof.h"
#include "portal/server.h"
#include "portal/store.h"

namespace {

using namespace kestrimo::portal;

constexpr const char* kUsage =
    "usage: kestrimo-portal [--listen HOST:PORT] [--db sqlite:FILE|postgresql://...] [--web FOLDER]\n"
    "         [--threads N] [--proofs-at-once N] [--proof-cpu-ms MS] [--proof-max-ticks N]\n"
    "         [--rate post|proof|page=PER_SECOND/BURST|off] [--connections-per-address N] [--game N]\n";

// What the command line settles. `db` stays empty unless --db is given, and main then fills it
// from defaultDb.
struct Options {
    ServerOptions server;
    PortalOptions portal;
    ProofLimits proofs;
    std::string db;
};

// $XDG_DATA_HOME/kestrimo/portal.db, else ~/.local/share/kestrimo/portal.db.
std::string defaultDb() {
    // A variable that is set but empty counts as unset. With neither of the two, the store goes
    // under the working directory.
    std::filesystem::path data;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        data = x;
    else if (const char* home = std::getenv("HOME"); home && *home)
        data = std::filesystem::path(home) / ".local" / "share";
    else
        data = ".";
    const auto folder = data / "kestrimo";
    // Does nothing if the folder exists and throws if it cannot be made; main calls this inside
    // its try, so that becomes a message and exit code 1.
    std::filesystem::create_directories(folder);
    return "sqlite:" + (folder / "portal.db").string();
}

// The whole text must be the number and lie within min and max, both included. "80x" fails because
// stol stops after two characters; text that is no number, or too large for a long, arrives as an
// exception.
std::optional<long> number(const std::string& text, long min, long max) {
    try {
        std::size_t used = 0;
        const long v = std::stol(text, &used);
        if (used != text.size() || v < min || v > max) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

// "post=2/20", "proof=off".
bool setRate(const std::string& text, RateLimits& rates) {
    // "post=2/20" splits into kind "post" and value "2/20", which gives 2 per second with a burst
    // of 20.
    const auto eq = text.find('=');
    if (eq == std::string::npos) return false;
    const std::string kind = text.substr(0, eq), value = text.substr(eq + 1);
    Rate* r = kind == "post"    ? &rates.scorePost
              : kind == "proof" ? &rates.proof
              : kind == "page"  ? &rates.page
                                : nullptr;
    if (!r) return false;
    // Off is kept as a rate of 0 per second, which the numeric form cannot produce, since it must
    // be above 0.
    if (value == "off") {
        *r = Rate{0, 1};
        return true;
    }
    const auto slash = value.find('/');
    if (slash == std::string::npos) return false;
    try {
        *r = Rate{std::stod(value.substr(0, slash)), std::stod(value.substr(slash + 1))};
    } catch (...) {
        return false;
    }
    // The rate is already written when it is checked, so after a false return `rates` may have
    // changed. parse then gives up its Options as a whole.
    return r->perSecond > 0 && r->burst >= 1;
}

// Nullopt with an empty `error` means help was asked for; with text in it, the command line was
// wrong. An option given twice keeps its last value, except that each --rate sets only its own
// kind.
std::optional<Options> parse(int argc, char** argv, std::string& error) {
    Options o;
    o.portal.gameId = kestrimo::game::kGameNumber;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            error.clear();
            return std::nullopt;
        }
        // Apart from help, every option takes a value, so this one test serves them all.
        if (i + 1 >= argc) {
            error = a + " needs a value";
            return std::nullopt;
        }
        const std::string v = argv[++i];
        // Set inside the conditions below: a value out of range makes its branch false, and
        // control falls through to the final else.
        std::optional<long> n;
        if (a == "--listen") {
            // The last colon is the one before the port, as an IPv6 host has colons of its own:
            // "[::1]:8000" gives "[::1]" and 8000, and the brackets are then taken off to leave
            // "::1".
            const auto colon = v.rfind(':');
            const auto port = colon == std::string::npos ? std::nullopt : number(v.substr(colon + 1), 0, 65535);
            if (!port) {
                error = "--listen takes HOST:PORT";
                return std::nullopt;
            }
            o.server.host = v.substr(0, colon);
            if (o.server.host.size() > 2 && o.server.host.front() == '[')
                o.server.host = o.server.host.substr(1, o.server.host.size() - 2);
            o.server.port = static_cast<unsigned short>(*port);
        } else if (a == "--db") {
            o.db = v;
        } else if (a == "--web") {
            o.portal.webFolder = v;
        } else if (a == "--threads" && (n = number(v, 1, 64))) {
            o.server.threads = int(*n);
        } else if (a == "--proofs-at-once" && (n = number(v, 1, 64))) {
            o.portal.proofsAtOnce = int(*n);
        } else if (a == "--proof-cpu-ms" && (n = number(v, 1, 600'000))) {
            o.proofs.maxCpu = std::chrono::milliseconds(*n);
        } else if (a == "--proof-max-ticks" && (n = number(v, 1, 100'000'000))) {
            o.proofs.maxTicks = *n;
        } else if (a == "--connections-per-address" && (n = number(v, 1, 100'000))) {
            o.server.maxConnectionsPerAddress = int(*n);
        } else if (a == "--game" && (n = number(v, 0, 999'999'999))) {
            o.portal.gameId = int(*n);
        } else if (a == "--rate" && setRate(v, o.portal.rates)) {
        } else {
            // Reached by unknown names and also by known ones whose value failed, --rate included:
            // its branch is empty because setRate does the work in the condition.
            error = "unknown option or bad value: " + a + " " + v;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    // Not empty from the start, so that only the help option, which clears it, leads to the usage
    // text on stdout and exit code 0.
    std::string error = "?";
    auto options = parse(argc, argv, error);
    if (!options) {
        if (error.empty()) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::fprintf(stderr, "kestrimo-portal: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    // The signals are taken by a thread of their own, started before any
    // other, so that every other thread leaves them to it.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    // A new thread inherits this mask, so it has to be set before the portal and the server are
    // built, as those may start threads.
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    // Writing to a connection the other side has closed then gives an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        if (options->db.empty()) options->db = defaultDb();
        // These four are destroyed in reverse order, so the store and the prover outlive the
        // portal, which keeps references to both.
        const auto store = openStore(options->db);
        const Prover prover(carriedMovie(), std::string(kestrimo::launcher::movieIdentity()), options->proofs);
        Portal portal(*store, prover, options->portal);
        Server server(portal, options->server);
        // The port is the one the server reports, not the option, and an IPv6 host gets its
        // brackets back so that the address can be used as printed.
        std::printf("kestrimo-portal: serving http://%s:%u/ (store %s; web build %s)\n",
                    options->server.host.find(':') == std::string::npos ? options->server.host.c_str()
                                                                        : ("[" + options->server.host + "]").c_str(),
                    unsigned(server.port()), store->describe().c_str(),
                    options->portal.webFolder.empty() ? "none" : options->portal.webFolder.c_str());
        // Output to a pipe or a file is held back in a buffer; whoever started the program should
        // see this line at once.
        std::fflush(stdout);
        std::thread signals([&] {
            int got = 0;
            // Takes the blocked signal as an ordinary return value, so stop() runs on a normal
            // thread and not in a signal handler, where little may be called.
            sigwait(&ending, &got);
            server.stop();
        });
        server.run();
        // Only after run() has returned: proofs and writes already accepted are still completed
        // before the program says it has stopped.
        portal.finish();
        // The signal thread is done, or is waiting: let it go.
        if (signals.joinable()) signals.detach();
        std::printf("kestrimo-portal: stopped\n");
        return 0;
    } catch (const std::exception& e) {
        // A store that cannot be opened or a movie that cannot be read ends here, with exit code
        // 1; code 2 is for a bad command line.
        std::fprintf(stderr, "kestrimo-portal: %s\n", e.what());
        return 1;
    }
}
