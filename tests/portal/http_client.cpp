#include "tests/portal/http_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/url/encode.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>

#include <algorithm>
#include <cctype>

#include "portal/form.h"

namespace kestrimo::portal::test {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Throws when a step fails, which the callers catch. `ioc` must outlive the returned stream.
beast::tcp_stream connectFrom(net::io_context& ioc, unsigned short port, const std::string& from) {
    beast::tcp_stream stream(ioc);
    auto& socket = stream.socket();
    socket.open(tcp::v4());
    // Binding comes after open and before connect, otherwise the system would pick the source
    // address. Port 0 asks for any free port.
    socket.bind({net::ip::make_address(from), 0});
    socket.connect({net::ip::make_address("127.0.0.1"), port});
    return stream;
}

// Escapes '&', '=', '+' and '%' too, which would otherwise split the field or decode as something
// else.
std::string encode(const std::string& value) { return boost::urls::encode(value, boost::urls::unreserved_chars); }

}  // namespace

Reply request(unsigned short port, const Call& call) {
    Reply reply;
    try {
        net::io_context ioc;
        auto stream = connectFrom(ioc, port, call.from);
        stream.expires_after(call.timeout);
        http::request<http::string_body> req{http::string_to_verb(call.method), call.target, 11};
        req.set(http::field::host, "127.0.0.1:" + std::to_string(port));
        if (!call.contentType.empty()) req.set(http::field::content_type, call.contentType);
        req.body() = call.body;
        // Sets Content-Length from the body, so it has to follow the assignment above.
        req.prepare_payload();
        http::write(stream, req);
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        parser.body_limit(64 * 1024 * 1024);
        // An answer to HEAD may announce a length but has no body; without this the read would
        // wait for one.
        if (call.method == "HEAD") parser.skip(true);
        http::read(stream, buffer, parser);
        const auto& res = parser.get();
        reply.status = res.result_int();
        reply.body = res.body();
        for (const auto& f : res) {
            std::string name(f.name_string());
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            // Lower case is what Reply::header looks up. A repeated header keeps its last value.
            reply.headers[name] = std::string(f.value());
        }
    } catch (const std::exception& e) {
        reply.error = e.what();
    }
    return reply;
}

Reply postScore(unsigned short port, long long score, int ran, std::string from) {
    return request(port, {.method = "POST",
                          .target = "/all/end.php?ran=" + std::to_string(ran),
                          .body = "bubi1=&bubi2=&score=" + std::to_string(score) + "&game_id=67&user_id=",
                          .contentType = "application/x-www-form-urlencoded",
                          .from = std::move(from)});
}

// An empty score or name leaves the field out altogether instead of sending it empty.
Reply postReplay(unsigned short port, const std::string& replay, const std::string& score, const std::string& name,
                 std::string from) {
    std::string body = "replay=" + encode(replay);
    if (!score.empty()) body += "&score=" + encode(score);
    if (!name.empty()) body += "&name=" + encode(name);
    return request(port, {.method = "POST",
                          .target = "/all/replay.php",
                          .body = body,
                          .contentType = "application/x-www-form-urlencoded",
                          .from = std::move(from)});
}

std::string raw(unsigned short port, const std::string& bytes, std::chrono::milliseconds timeout, std::string from) {
    std::string got;
    try {
        net::io_context ioc;
        auto stream = connectFrom(ioc, port, from);
        stream.expires_after(timeout);
        net::write(stream, net::buffer(bytes));
        char buf[4096];
        for (;;) {
            beast::error_code ec;
            const std::size_t n = stream.read_some(net::buffer(buf), ec);
            // Appended before the error check, so bytes that arrived are kept. The server's close
            // also arrives as an error and ends the loop.
            got.append(buf, n);
            if (ec) break;
        }
    } catch (const std::exception&) {
    }
    return got;
}

// Decodes with the portal's own parser. A refused body gives an empty map, and a repeated name
// keeps its last value.
std::map<std::string, std::string> formFields(const std::string& body) {
    std::string error;
    std::map<std::string, std::string> out;
    if (const auto form = parseForm(body, {.maxFields = 64, .maxNameBytes = 64, .maxValueBytes = 1 << 20}, error))
        for (const auto& [k, v] : *form) out[k] = v;
    return out;
}

}  // namespace kestrimo::portal::test
