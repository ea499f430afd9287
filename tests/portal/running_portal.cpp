/*
 * Sets up a whole portal inside the test's process and takes it down again. The constructor opens
 * the scratch store, builds the portal on it with the shared prover, then runs the server on a
 * thread. If the store cannot be had it stops before that, leaving the pointers null, so callers
 * check skipReason() first. The destructor stops the server and joins its thread before finishing
 * the portal.
 */
#include "tests/portal/running_portal.h"

#include <fstream>
#include <iterator>

#include "launcher/movie_array.h"
#include "portal/carried_movie.h"
#include "portal/proof.h"

namespace kestrimo::portal::test {

// Built on first use and then shared by the portals of the test program.
const Prover& carriedProver() {
    static const Prover prover(carriedMovie(), std::string(launcher::movieIdentity()));
    return prover;
}

std::string recordedReplay(const std::string& name) {
    std::ifstream in(std::string(KESTRIMO_REPLAYS) + "/" + name);
    return "movie " + std::string(launcher::movieIdentity()) + "\n" +
           std::string(std::istreambuf_iterator<char>(in), {});
}

std::string wonGameReplay() { return recordedReplay("won_game.txt"); }

PortalOptions quietOptions() {
    PortalOptions o;
    o.gameId = 67;
    o.rates = {.scorePost = {0, 1}, .proof = {0, 1}, .page = {0, 1}};
    return o;
}

RunningPortal::RunningPortal(StoreKind kind, PortalOptions options, ServerOptions server) : scratch_(kind) {
    if (!scratch_.skipReason().empty()) return;
    store_ = openStore(scratch_.db());
    portal_ = std::make_unique<Portal>(*store_, carriedProver(), std::move(options));
    server.port = 0;
    server_ = std::make_unique<Server>(*portal_, server);
    thread_ = std::thread([this] { server_->run(); });
}

RunningPortal::~RunningPortal() {
    // Null when the constructor returned early; there is no thread to join then.
    if (!server_) return;
    server_->stop();
    thread_.join();
    portal_->finish();
    server_.reset();
    portal_.reset();
}

}  // namespace kestrimo::portal::test
