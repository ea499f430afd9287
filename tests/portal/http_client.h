// A small HTTP client for the portal's tests, over Boost.Beast: well-formed
// requests from a chosen source address on loopback (127.0.0.2 is another
// address to the portal), and raw bytes for requests that are not.
#pragma once

#include <chrono>
#include <map>
#include <string>

namespace kestrimo::portal::test {

struct Reply {
    int status = 0;  // 0: no answer (refused, closed, timed out)
    std::string body;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string error;
    // A header's value, "" when absent.
    std::string header(const std::string& lowerCaseName) const {
        const auto it = headers.find(lowerCaseName);
        return it == headers.end() ? std::string() : it->second;
    }
};

struct Call {
    std::string method = "GET";
    std::string target = "/";
    std::string body = {};
    std::string contentType = {};
    std::string from = "127.0.0.1";
    std::chrono::milliseconds timeout{20'000};
};

Reply request(unsigned short port, const Call& call);

// The movie's score post: form-encoded as the player writes it.
Reply postScore(unsigned short port, long long score, int ran = 1, std::string from = "127.0.0.1");

// A replay with its claim and name, form-encoded.
Reply postReplay(unsigned short port, const std::string& replay, const std::string& score = {},
                 const std::string& name = {}, std::string from = "127.0.0.1");

// Writes `bytes` and reads what comes back until the server closes or
// `timeout` passes.
std::string raw(unsigned short port, const std::string& bytes, std::chrono::milliseconds timeout,
                std::string from = "127.0.0.1");

// Fields of a form-encoded answer.
std::map<std::string, std::string> formFields(const std::string& body);

}  // namespace kestrimo::portal::test
