// The form poster of the page: the score post through the browser's fetch.
// The page answers each post once, later, with the reply's fields (decoded
// by the browser's own form decoder) and how it ended.
#pragma once

#include <map>
#include <string>

#include "game/player/services/form_post.h"

namespace kestrimo::web {

class FetchPoster final : public player::FormPoster {
public:
    // The largest reply read; a longer one ends as ReplyTooLarge.
    static constexpr int kMaxReplyBytes = 64 * 1024;
    static constexpr int kTimeoutMs = 15000;

    void post(const std::string& url, const player::FormFields& fields, Done done) override;

    // From the page, for post `id`: one field of its reply, then its end.
    void replyField(int id, std::string name, std::string value);
    void finished(int id, player::PostStatus status, int httpStatus, std::string error);

    std::size_t inFlight() const { return pending_.size(); }

private:
    struct Pending {
        Done done;
        player::FormFields reply;
    };
    std::map<int, Pending> pending_;
    int next_ = 1;
};

}  // namespace kestrimo::web
