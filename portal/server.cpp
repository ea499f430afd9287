/*
 * Accepts TCP connections and carries each through a loop of reading a request, handing it to the
 * portal and writing the answer. The accept loop turns a socket into a Session that holds a
 * connection slot; the Session goes from readHead to onHead, onBody, send and write, and back to
 * readHead while the connection is kept. Each socket has a strand of its own, so its session's
 * handlers run one at a time though several threads serve the context. A session lives by the
 * shared pointers its pending handlers hold, and its slot is freed with the last of them.
 */
#include "portal/server.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "portal/portal.h"

namespace kestrimo::portal {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Connections open, in all and per address. A slot is held for as long as
// its connection lives.
class Connections {
public:
    Connections(int total, int perAddress) : total_(total), perAddress_(perAddress) {}

    class Slot {
    public:
        Slot(Connections& c, std::string address) : c_(&c), address_(std::move(address)) {}
        // The source must be left empty: take() destroys its temporary Slot while still holding
        // the mutex, and a release from there would lock the same mutex again.
        Slot(Slot&& o) noexcept : c_(std::exchange(o.c_, nullptr)), address_(std::move(o.address_)) {}
        Slot(const Slot&) = delete;
        ~Slot() {
            if (c_) c_->release(address_);
        }
        const std::string& address() const { return address_; }

    private:
        Connections* c_;
        std::string address_;
    };

    std::optional<Slot> take(const std::string& address) {
        std::lock_guard lock(mutex_);
        int& mine = open_[address];
        if (count_ >= total_ || mine >= perAddress_) {
            // The lookup above made a zero entry for an address not seen before; without the erase
            // the map would grow with each new address turned away.
            if (mine == 0) open_.erase(address);
            return std::nullopt;
        }
        ++mine;
        ++count_;
        return Slot(*this, address);
    }

private:
    void release(const std::string& address) {
        std::lock_guard lock(mutex_);
        --count_;
        if (--open_[address] <= 0) open_.erase(address);
    }

    int total_, perAddress_;
    std::mutex mutex_;
    int count_ = 0;
    std::map<std::string, int> open_;
};

// The key the per-address limit counts by. An IPv4 client seen through an IPv6 socket is turned
// back into its plain IPv4 form, so it has one key either way; peers whose endpoint can no longer
// be read share "unknown".
std::string addressOf(const tcp::socket& socket) {
    beast::error_code ec;
    auto address = socket.remote_endpoint(ec).address();
    if (ec) return "unknown";
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
    return address.to_string();
}

constexpr std::string_view kTooManyConnections =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nRetry-After: 1\r\nConnection: close\r\n\r\n";

}  // namespace

// Member order matters: connections is built from options, and acceptor from ioc, so each is
// declared after what it uses.
struct Server::Impl {
    Impl(Portal& p, ServerOptions o)
        : portal(p), options(std::move(o)), connections(options.maxConnections, options.maxConnectionsPerAddress),
          acceptor(ioc) {}

    void accept();

    Portal& portal;
    ServerOptions options;
    Connections connections;  // before the sessions the context holds, which give their slots back
    net::io_context ioc;
    tcp::acceptor acceptor;
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, Server::Impl& server, Connections::Slot slot)
        : stream_(std::move(socket)), server_(server), slot_(std::move(slot)) {}

    // Kept out of the constructor because shared_from_this() needs a shared_ptr that already owns
    // the session.
    void start() {
        net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->readHead(); });
    }

private:
    void readHead() {
        // A parser takes one message only, so each request gets a new one; buffer_ stays, as it
        // may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(std::uint32_t(server_.options.maxHeadBytes));
        // The head says how long its body is before its route is known: the
        // largest any route takes, until the route's own below.
        parser_->body_limit(server_.portal.largestBody());
        // One deadline from here to the last byte of the body.
        stream_.expires_after(server_.options.requestTime);
        http::async_read_header(stream_, buffer_, *parser_,
                                beast::bind_front_handler(&Session::onHead, shared_from_this()));
    }

    void onHead(beast::error_code ec, std::size_t) {
        if (ec == http::error::body_limit) return onBody(ec, 0);  // a length past every route's
        if (ec) return failed(ec);
        const auto& h = parser_->get();
        head_ = RequestHead{std::string(h.method_string()), std::string(h.target()),
                            std::string(h[http::field::content_type]), slot_.address()};
        headOnly_ = h.method() == http::verb::head;
        keepAlive_ = h.keep_alive();
        // Decided on the head alone, before the body is read. Bytes of an unread body would
        // otherwise be taken for the next request's head.
        if (auto refusal = server_.portal.admit(head_)) {
            // A body left unread ends the connection.
            if (!parser_->is_done()) refusal->close = true;
            return send(std::move(*refusal));
        }
        const std::size_t limit = server_.portal.bodyLimit(head_);
        // The parser compared a declared length with the largest limit while it read the head, so
        // the route's own limit is checked here. A chunked body declares no length and is caught
        // by the parser's limit as it arrives.
        if (const auto length = parser_->content_length(); length && *length > limit)
            return onBody(http::error::body_limit, 0);
        parser_->body_limit(limit);
        if (parser_->is_done()) return onBody({}, 0);
        http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::onBody, shared_from_this()));
    }

    void onBody(beast::error_code ec, std::size_t) {
        if (ec == http::error::body_limit) {
            Response r;
            r.status = 413;
            r.contentType = "text/plain; charset=utf-8";
            r.body = "the body is larger than this page takes\n";
            r.close = true;
            return send(std::move(r));
        }
        if (ec) return failed(ec);
        // No deadline while the portal works on it (a proof, a commit); the
        // answer gets one of its own.
        stream_.expires_never();
        Request request{head_, std::move(parser_->get().body())};
        // Whichever thread calls back, the answer is posted to the strand; a post never runs
        // inline, even when the callback comes from within handle(). Holding self keeps the
        // session alive, as it has no read or write pending meanwhile.
        server_.portal.handle(std::move(request), [self = shared_from_this()](Response r) {
            net::post(self->stream_.get_executor(), [self, r = std::move(r)]() mutable { self->send(std::move(r)); });
        });
    }

    // A read that failed: closed or timed out, the connection just ends; a
    // request that is no HTTP is told so first.
    void failed(beast::error_code ec) {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::eof ||
            ec == net::error::connection_reset || ec == net::error::operation_aborted ||
            ec == http::error::partial_message)
            return close();
        Response r;
        r.status = ec == http::error::header_limit ? 431 : 400;
        r.contentType = "text/plain; charset=utf-8";
        r.body = "not a request this portal reads: " + ec.message() + "\n";
        r.close = true;
        send(std::move(r));
    }

    template <class Body>
    void decorate(http::response<Body>& m, const Response& r, bool keepAlive) {
        m.set(http::field::server, "kestrimo-portal");
        if (!r.contentType.empty()) m.set(http::field::content_type, r.contentType);
        m.set("X-Content-Type-Options", "nosniff");
        for (const auto& [name, value] : r.headers) m.set(name, value);
        m.keep_alive(keepAlive);
    }

    void send(Response r) {
        ++served_;
        // served_ already counts this answer: with a limit of 3, answers 1 and 2 may keep the
        // connection and the third closes it.
        const bool keepAlive = keepAlive_ && !r.close && served_ < server_.options.maxRequestsPerConnection;
        stream_.expires_after(server_.options.requestTime);
        if (!r.file.empty()) {
            http::file_body::value_type file;
            beast::error_code ec;
            file.open(r.file.c_str(), beast::file_mode::scan, ec);
            if (!ec) {
                http::response<http::file_body> m{http::status::ok, 11};
                decorate(m, r, keepAlive);
                const auto size = file.size();
                if (headOnly_) return write(headOf(std::move(m), size), keepAlive);
                m.body() = std::move(file);
                m.prepare_payload();
                return write(std::move(m), keepAlive);
            }
            r = Response{404, "text/plain; charset=utf-8", "no such file\n", {}, {}, r.close};
        }
        http::response<http::string_body> m{http::status(r.status), 11};
        decorate(m, r, keepAlive);
        if (headOnly_) return write(headOf(std::move(m), r.body.size()), keepAlive);
        m.body() = std::move(r.body);
        m.prepare_payload();
        write(std::move(m), keepAlive);
    }

    // The answer to a HEAD request: the same head, its length, no body.
    template <class Body>
    static http::response<http::empty_body> headOf(http::response<Body>&& m, std::uint64_t length) {
        http::response<http::empty_body> head{m.result(), 11};
        for (const auto& f : m) head.set(f.name_string(), f.value());
        head.content_length(length);
        return head;
    }

    template <class Message>
    void write(Message&& m, bool keepAlive) {
        // async_write keeps only a reference, so the message is shared with the handler and lives
        // until the write ends.
        auto message = std::make_shared<std::decay_t<Message>>(std::move(m));
        http::async_write(stream_, *message,
                          [self = shared_from_this(), message, keepAlive](beast::error_code ec, std::size_t) {
                              if (ec || !keepAlive) return self->close();
                              // This sets a new deadline, which also bounds how long a connection
                              // may sit idle between requests.
                              self->readHead();
                          });
    }

    // Starts no further operation, so once the calling handler is gone the last pointer to the
    // session goes too, and the slot is given back.
    void close() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.close();
    }

    beast::tcp_stream stream_;
    Server::Impl& server_;
    Connections::Slot slot_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    RequestHead head_;
    bool headOnly_ = false;
    bool keepAlive_ = false;
    int served_ = 0;
};

}  // namespace

void Server::Impl::accept() {
    // One accept is pending at a time and each completion starts the next; the loop ends when the
    // accept is aborted or the acceptor is closed. Other errors cost just that one connection.
    acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted || !acceptor.is_open()) return;
        if (!ec) {
            const std::string address = addressOf(socket);
            if (auto slot = connections.take(address)) {
                std::make_shared<Session>(std::move(socket), *this, std::move(*slot))->start();
            } else {
                // Too many at once: said in a line, without waiting on the client.
                socket.non_blocking(true, ec);
                socket.write_some(net::buffer(kTooManyConnections.data(), kTooManyConnections.size()), ec);
                socket.close(ec);
            }
        }
        accept();
    });
}

Server::Server(Portal& portal, ServerOptions options) : impl_(std::make_unique<Impl>(portal, std::move(options))) {
    beast::error_code ec;
    // Takes numeric addresses only; a host name such as localhost is refused.
    const auto address = net::ip::make_address(impl_->options.host, ec);
    if (ec) throw std::runtime_error("not an address to listen on: " + impl_->options.host);
    const tcp::endpoint endpoint{address, impl_->options.port};
    auto& a = impl_->acceptor;
    a.open(endpoint.protocol(), ec);
    if (!ec) a.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) a.bind(endpoint, ec);
    if (!ec) a.listen(net::socket_base::max_listen_connections, ec);
    if (ec)
        throw std::runtime_error("cannot listen on " + impl_->options.host + ":" + std::to_string(impl_->options.port) +
                                 ": " + ec.message());
    impl_->accept();
}

// run() must have returned on its threads first: destroying impl_ takes the context away, along
// with the sessions its handlers hold.
Server::~Server() { stop(); }

// Asked of the socket, so a configured port of 0 comes back as the one the system chose.
unsigned short Server::port() const { return impl_->acceptor.local_endpoint().port(); }

void Server::run() {
    std::vector<std::thread> others;
    // The calling thread counts as one of the threads: with 4 configured, three are started here.
    // The pending accept keeps the context from running out of work, so they serve until stop().
    for (int i = 1; i < impl_->options.threads; ++i) others.emplace_back([this] { impl_->ioc.run(); });
    impl_->ioc.run();
    for (auto& t : others) t.join();
}

// Does not wait: handlers running now finish, while queued ones stay unrun until the context is
// destroyed.
void Server::stop() { impl_->ioc.stop(); }

}  // namespace kestrimo::portal
