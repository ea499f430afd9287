// A load of score posts against running portals on loopback, as the movie
// posts: one connection a post, the form the player writes. Open loop: the
// posts are sent at the rate asked whatever the answers do, and each post's
// time is counted from when it was due, so a portal that falls behind shows
// it in the latencies. Bounded in count and in time.
//     portal_load --ports P[,P...] [--rate 2500] [--seconds 10] [--in-flight 1024]
// Prints the posts answered, the rate reached and the latencies.
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// The totals of one run. Each post sent ends in just one of answered, failed or refused, so after
// the run those three add up to sent.
struct Figures {
    long sent = 0, answered = 0, failed = 0, refused = 0;
    std::vector<double> ms;  // of each post answered 200
};

// Paces the posts and collects their outcomes on one thread: tick() starts posts, their handlers
// run inside ioc_.run(), and done() books each result. Nothing is locked, so the io_context must
// not be run from a second thread. The handlers hold a bare this, so the Load must outlive run().
class Load {
public:
    Load(std::vector<unsigned short> ports, double rate, double seconds, int inFlight)
        : ports_(std::move(ports)), rate_(rate), total_(long(rate * seconds)), inFlight_(inFlight), timer_(ioc_) {}

    Figures run() {
        // The first tick() comes before ioc_.run(), which would return at once with no work
        // pending. It returns when the timer is no longer armed and the last post is done.
        start_ = Clock::now();
        tick();
        ioc_.run();
        return figures_;
    }

private:
    struct Post {
        explicit Post(net::io_context& ioc) : socket(ioc) {}
        tcp::socket socket;
        std::string request;
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        Clock::time_point due;
    };

    void tick() {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
        // The posts due follow from the time elapsed, not from counting wakes, so a late wake
        // catches up: at 2500 a second, 4 ms in, 10 are due.
        const long due = std::min(total_, long(elapsed * rate_));
        // At the in-flight limit the loop stops and a later tick resumes it. A held-back post
        // keeps the due time of its index (post 5 at 2500 a second: 2 ms after the start), so its
        // wait counts as latency.
        while (queued_ < due && open_ < inFlight_)
            send(start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(queued_ / rate_)));
        // Not arming the timer again is what lets run() end.
        if (queued_ >= total_) return;
        timer_.expires_after(std::chrono::microseconds(500));
        timer_.async_wait([this](beast::error_code) { tick(); });
    }

    void send(Clock::time_point due) {
        ++queued_;
        ++open_;
        ++figures_.sent;
        auto post = std::make_shared<Post>(ioc_);
        post->due = due;
        // queued_ has already been raised, so with two ports the first post goes to the second one
        // listed, then they alternate.
        const unsigned short port = ports_[std::size_t(queued_) % ports_.size()];
        const std::string body =
            "bubi1=&bubi2=&score=" + std::to_string(std::uniform_int_distribution<int>(0, 400)(random_) * 50) +
            "&game_id=67&user_id=";
        post->request = "POST /all/end.php?ran=" + std::to_string(queued_ % 1000) +
                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                        "Connection: close\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n" + body;
        // Each handler holds the shared_ptr, which keeps the socket, the request text and the
        // buffers alive until the exchange ends; net::buffer only points into request and copies
        // nothing.
        post->socket.async_connect({net::ip::make_address("127.0.0.1"), port}, [this, post](beast::error_code ec) {
            if (ec) return done(*post, false, false);
            net::async_write(post->socket, net::buffer(post->request), [this, post](beast::error_code ec, std::size_t) {
                if (ec) return done(*post, false, false);
                http::async_read(post->socket, post->buffer, post->response,
                                 [this, post](beast::error_code ec, std::size_t) {
                                     const bool ok = !ec && post->response.result_int() == 200 &&
                                                     post->response.body().starts_with("result_var=");
                                     // Refused means a complete reply with another status or body;
                                     // an error in connecting, writing or reading counts as
                                     // failed.
                                     done(*post, ok, !ec && !ok);
                                 });
            });
        });
    }

    void done(Post& post, bool ok, bool refused) {
        --open_;
        // With an error code passed in, closing a socket that never connected cannot throw.
        beast::error_code ignored;
        post.socket.close(ignored);
        if (ok) {
            ++figures_.answered;
            figures_.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - post.due).count());
        } else if (refused) {
            ++figures_.refused;
        } else {
            ++figures_.failed;
        }
    }

    std::vector<unsigned short> ports_;
    double rate_;
    long total_, queued_ = 0;
    int inFlight_, open_ = 0;
    // Must stay declared before timer_, which is constructed from it.
    net::io_context ioc_;
    net::steady_timer timer_;
    Clock::time_point start_;
    Figures figures_;
    std::mt19937 random_{42};
};

// Takes values in ascending order: of 1000, p 0.99 picks index 990. The min keeps p = 1 inside the
// vector.
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    return sorted[std::min(sorted.size() - 1, std::size_t(p * double(sorted.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<unsigned short> ports;
    double rate = 2500, seconds = 10;
    int inFlight = 1024;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--ports") {
            for (std::size_t at = 0; at < v.size();) {
                // For "8001,8002" the comma is at 4 and the next port starts at 5; after the last
                // port find gives npos and substr stops at the end of the string.
                const auto comma = v.find(',', at);
                ports.push_back(static_cast<unsigned short>(std::stoi(v.substr(at, comma - at))));
                at = comma == std::string::npos ? v.size() : comma + 1;
            }
        } else if (a == "--rate") {
            rate = std::stod(v);
        } else if (a == "--seconds") {
            seconds = std::min(60.0, std::stod(v));
        } else if (a == "--in-flight") {
            inFlight = std::stoi(v);
        }
    }
    if (ports.empty()) {
        std::fprintf(stderr, "usage: portal_load --ports P[,P...] [--rate R] [--seconds S] [--in-flight N]\n");
        return 2;
    }
    const auto start = Clock::now();
    Figures f = Load(ports, rate, seconds, inFlight).run();
    // Includes the wait for the last replies after sending stops, which lowers the rate printed.
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    std::sort(f.ms.begin(), f.ms.end());
    std::printf("posts: %ld sent, %ld answered with a rank, %ld refused, %ld failed, in %.2f s\n", f.sent, f.answered,
                f.refused, f.failed, took);
    std::printf("rate: %.0f answered a second (%.0f asked)\n", double(f.answered) / took, rate);
    std::printf("latency from due: p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms\n", percentile(f.ms, 0.5),
                percentile(f.ms, 0.9), percentile(f.ms, 0.99), f.ms.empty() ? 0 : f.ms.back());
    // The 2000 is fixed whatever --rate says, so a run asked for 1000 a second reports NOT met.
    const bool met = f.answered == f.sent && double(f.answered) / took >= 2000 && percentile(f.ms, 0.99) <= 20;
    std::printf("target (>= 2000 posts/s, p99 <= 20 ms, every post answered): %s\n", met ? "met" : "NOT met");
    return 0;
}
