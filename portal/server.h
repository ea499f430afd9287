// The portal's HTTP server, on Boost.Beast: a few threads of asynchronous
// sockets, so a slow or idle connection costs a socket and a timer, never a
// thread. Each request has one deadline for its head and body together (a
// client that sends slowly is dropped), a bounded head, the body bound its
// route allows, and a bound on connections, in all and per address.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace kestrimo::portal {

class Portal;

struct ServerOptions {
    std::string host = "127.0.0.1";
    unsigned short port = 8000;  // 0: any free port (see Server::port)
    int threads = 2;
    std::size_t maxHeadBytes = 8 * 1024;
    std::chrono::milliseconds requestTime{10'000};  // from the wait for a request to its whole body
    int maxConnections = 4096;
    int maxConnectionsPerAddress = 64;
    int maxRequestsPerConnection = 10'000;
};

class Server {
public:
    // Binds at once; throws std::runtime_error when it cannot.
    Server(Portal& portal, ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The port it listens on.
    unsigned short port() const;
    // Serves until stop(), from any thread. Answers still to come from the
    // portal after that go nowhere: finish the portal (Portal::finish)
    // before the server goes.
    void run();
    void stop();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace kestrimo::portal
