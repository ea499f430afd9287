// Form posts: the player's side of LoadVars.sendAndLoad. The core talks to a
// FormPoster interface; the HTTP implementation lives at the edge
// (game/player/net), and tests use FakeFormPoster.
//
// A reply is never applied when it arrives: it waits in a queue until the
// core calls deliverPending() between two ticks, which sets the reply's fields
// on the target and runs the target's onLoad. So onLoad never runs inside a
// tick, whatever thread or moment the poster answers on.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrimo::player {

// Name -> value pairs in the order they were first set; text is UTF-8.
class FormFields {
public:
    using Item = std::pair<std::string, std::string>;

    // Replaces the value of an existing name in place, or appends.
    void set(std::string_view name, std::string_view value);
    const std::string* get(std::string_view name) const;  // nullptr when absent
    bool remove(std::string_view name);
    const std::vector<Item>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    bool operator==(const FormFields&) const = default;

private:
    std::vector<Item> items_;
};

enum class PostStatus {
    Ok,
    BadUrl,        // not an http(s) address
    NetworkError,  // connection refused, host not found, reset, ...
    HttpError,     // the server answered with a status of 300 or more (a redirect is not followed)
    TimedOut,
    ReplyTooLarge,  // the reply passed the poster's size bound
};

const char* toString(PostStatus status);

struct PostResult {
    PostStatus status = PostStatus::Ok;
    int httpStatus = 0;  // 0 when no HTTP answer came
    FormFields reply;    // the decoded reply body; empty unless Ok
    std::string error;   // for people; empty when Ok
};

// Sends `fields` form-encoded by POST to `url` and calls `done` exactly once
// with the result, later (never from inside post()). `done` may be called on
// the poster's own thread; the LoadVars service below makes that safe.
class FormPoster {
public:
    using Done = std::function<void(PostResult)>;
    virtual ~FormPoster() = default;
    virtual void post(const std::string& url, const FormFields& fields, Done done) = 0;
};

// A form-post object as the scripts see it: the fields to send, and after a
// reply, the reply's fields set on it. onLoad runs once per successful reply.
struct LoadVars {
    FormFields fields;
    std::function<void(LoadVars& self)> onLoad;
};

// Sends LoadVars objects through a FormPoster and delivers the replies
// between ticks. Failed posts run nothing on the target (the movie does not
// look at failures); they are kept in failures() for the host to log.
class LoadVarsService {
public:
    explicit LoadVarsService(FormPoster& poster);
    ~LoadVarsService();
    LoadVarsService(const LoadVarsService&) = delete;
    LoadVarsService& operator=(const LoadVarsService&) = delete;

    // Only "POST" (any case) is supported; any other method sends nothing and
    // returns false. Both objects are kept alive until the reply is delivered,
    // so a reply still reaches a target the scripts no longer hold.
    bool sendAndLoad(const std::string& url, std::shared_ptr<LoadVars> source, std::shared_ptr<LoadVars> target,
                     std::string_view method);

    // Applies every reply that has arrived: sets its fields on the target,
    // then runs the target's onLoad. Returns how many replies were applied.
    int deliverPending();

    std::size_t inFlight() const;  // posted, reply not delivered yet
    // The failed posts since the last call (the newest 64 at most).
    std::vector<PostResult> takeFailures();

private:
    struct Shared;
    FormPoster& poster_;
    std::shared_ptr<Shared> shared_;
};

// A poster for tests: records every post and answers only when told.
class FakeFormPoster final : public FormPoster {
public:
    struct Request {
        std::string url;
        FormFields fields;
        Done done;
    };
    void post(const std::string& url, const FormFields& fields, Done done) override;
    const std::vector<Request>& requests() const { return requests_; }
    // Answers request `index` (once); false if out of range or already answered.
    bool answer(std::size_t index, PostResult result);

private:
    std::vector<Request> requests_;
};

}  // namespace kestrimo::player
