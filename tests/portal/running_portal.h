// A portal running in the test's process: a scratch store, the proof on the
// carried movie, the routes and the server on a free port of 127.0.0.1,
// served by a thread of its own until the object goes.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "portal/portal.h"
#include "portal/server.h"
#include "portal/store.h"
#include "tests/portal/test_stores.h"

namespace kestrimo::portal::test {

const Prover& carriedProver();

// The recorded won game as the window now writes it, naming its movie.
std::string wonGameReplay();
std::string recordedReplay(const std::string& name);

// Rates off unless a test sets them: the tests post from one address.
PortalOptions quietOptions();

class RunningPortal {
public:
    explicit RunningPortal(StoreKind kind, PortalOptions options = quietOptions(), ServerOptions server = {});
    ~RunningPortal();

    // Empty when the store could be had and the portal runs.
    const std::string& skipReason() const { return scratch_.skipReason(); }
    unsigned short port() const { return server_->port(); }
    Store& store() { return *store_; }
    const std::string& db() const { return scratch_.db(); }

private:
    ScratchStore scratch_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Portal> portal_;
    std::unique_ptr<Server> server_;
    std::thread thread_;
};

}  // namespace kestrimo::portal::test
