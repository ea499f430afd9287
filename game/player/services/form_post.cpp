/*
 * Sends a LoadVars' fields as a form post and hands the reply to another LoadVars on a later tick.
 * The poster's callback just queues what arrived in Shared, under its mutex; deliverPending then
 * empties the queue, fills the targets and runs their onLoad on the caller's thread. Failed posts
 * skip the target and gather in a list until takeFailures collects them. FakeFormPoster stands in
 * for a real poster by holding requests until answer is called.
 */
#include "game/player/services/form_post.h"

#include <algorithm>
#include <cctype>

namespace kestrimo::player {

void FormFields::set(std::string_view name, std::string_view value) {
    // An existing name is overwritten where it stands, so names stay unique and keep the order in
    // which they were first set.
    for (auto& [key, existing] : items_) {
        if (key == name) {
            existing = value;
            return;
        }
    }
    items_.emplace_back(std::string(name), std::string(value));
}

// The pointer leads into items_, so it should not be kept across a later set or remove.
const std::string* FormFields::get(std::string_view name) const {
    for (const auto& [key, value] : items_)
        if (key == name) return &value;
    return nullptr;
}

bool FormFields::remove(std::string_view name) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& item) { return item.first == name; });
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
}

const char* toString(PostStatus status) {
    switch (status) {
    case PostStatus::Ok: return "ok";
    case PostStatus::BadUrl: return "bad address";
    case PostStatus::NetworkError: return "network error";
    case PostStatus::HttpError: return "HTTP error";
    case PostStatus::TimedOut: return "timed out";
    case PostStatus::ReplyTooLarge: return "reply too large";
    }
    return "unknown";
}

// The part of the service a poster's callback may outlive the service with:
// callbacks hold it weakly, so a late reply after the service is gone is dropped.
struct LoadVarsService::Shared {
    struct Arrived {
        std::shared_ptr<LoadVars> target;
        PostResult result;
    };
    std::mutex mutex;
    // A vector, not a deque: deliverPending swaps it out every tick, and an
    // empty vector allocates nothing.
    std::vector<Arrived> arrived;
    // Raised when a post is sent and lowered when deliverPending takes its reply, so a reply still
    // waiting in the queue counts as in flight.
    std::size_t inFlight = 0;
    std::vector<PostResult> failures;
};

namespace {
constexpr std::size_t kMaxKeptFailures = 64;
}  // namespace

LoadVarsService::LoadVarsService(FormPoster& poster) : poster_(poster), shared_(std::make_shared<Shared>()) {}

LoadVarsService::~LoadVarsService() = default;

namespace {

bool isPost(std::string_view method) {
    constexpr std::string_view kPost = "POST";
    if (method.size() != kPost.size()) return false;
    for (std::size_t i = 0; i < kPost.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(method[i])) != kPost[i]) return false;
    return true;
}

}  // namespace

bool LoadVarsService::sendAndLoad(const std::string& url, std::shared_ptr<LoadVars> source,
                                  std::shared_ptr<LoadVars> target, std::string_view method) {
    if (!source || !target || !isPost(method)) return false;
    {
        // Counted before posting, since the reply may come at once; the lock is released first
        // because the callback takes the same mutex.
        std::lock_guard lock(shared_->mutex);
        ++shared_->inFlight;
    }
    std::weak_ptr<Shared> weak = shared_;
    // The callback holds the target strongly, which keeps it alive until the reply is dealt with
    // even if the script has let go of it.
    poster_.post(url, source->fields, [weak, target](PostResult result) {
        if (auto shared = weak.lock()) {
            std::lock_guard lock(shared->mutex);
            shared->arrived.push_back({target, std::move(result)});
        }
    });
    return true;
}

int LoadVarsService::deliverPending() {
    std::vector<Shared::Arrived> batch;
    {
        std::lock_guard lock(shared_->mutex);
        // Replies that arrive while this batch is being handled go into the emptied queue and wait
        // for the next call.
        batch.swap(shared_->arrived);
        // The minimum keeps the unsigned count from wrapping below zero should a poster call back
        // more than once for a post.
        shared_->inFlight -= std::min(shared_->inFlight, batch.size());
    }
    // Handlers run outside the lock: an onLoad may post again.
    int delivered = 0;
    for (auto& [target, result] : batch) {
        if (result.status != PostStatus::Ok) {
            std::lock_guard lock(shared_->mutex);
            // Kept for the host to log; bounded in case nobody takes them.
            if (shared_->failures.size() >= kMaxKeptFailures) shared_->failures.erase(shared_->failures.begin());
            shared_->failures.push_back(std::move(result));
            continue;
        }
        // The reply is merged in: fields it does not name keep their old values.
        for (const auto& [name, value] : result.reply.items()) target->fields.set(name, value);
        ++delivered;
        if (target->onLoad) target->onLoad(*target);
    }
    return delivered;
}

std::size_t LoadVarsService::inFlight() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->inFlight;
}

std::vector<PostResult> LoadVarsService::takeFailures() {
    std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->failures, {});
}

void FakeFormPoster::post(const std::string& url, const FormFields& fields, Done done) {
    requests_.push_back({url, fields, std::move(done)});
}

bool FakeFormPoster::answer(std::size_t index, PostResult result) {
    if (index >= requests_.size() || !requests_[index].done) return false;
    // Taken out before the call, so a second answer for this index returns false, and a callback
    // that posts again may grow requests_ without disturbing the function being run.
    Done done = std::exchange(requests_[index].done, nullptr);
    done(std::move(result));
    return true;
}

}  // namespace kestrimo::player
