/*
 * Tracks open posts by id: post() adds an entry and hands the request to the page, replyField()
 * fills in its reply, and finished() removes it and calls back.
 */
#include "web/fetch_poster.h"

#include <emscripten.h>

#include <utility>

#include "web/form_body.h"

// The page's side (kestrimo.js): fetch POST of `body` to `url`, answered
// through kw_post_field and kw_post_done.
EM_JS(void, kestrimo_post, (int id, const char* url, const char* body, int maxReplyBytes, int timeoutMs),
      { Module.kestrimoPost(id, UTF8ToString(url), UTF8ToString(body), maxReplyBytes, timeoutMs); });

namespace kestrimo::web {

void FetchPoster::post(const std::string& url, const player::FormFields& fields, Done done) {
    const int id = next_++;
    pending_[id].done = std::move(done);
    // The entry is stored first, so even an immediate answer would find it. The encoded body is a
    // temporary that lasts until this call returns; UTF8ToString copies it before then.
    kestrimo_post(id, url.c_str(), encodeForm(fields).c_str(), kMaxReplyBytes, kTimeoutMs);
}

void FetchPoster::replyField(int id, std::string name, std::string value) {
    const auto it = pending_.find(id);
    if (it != pending_.end() && !name.empty()) it->second.reply.set(name, value);
}

void FetchPoster::finished(int id, player::PostStatus status, int httpStatus, std::string error) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    // Taken out before the callback runs, so a repeated finish for this id does nothing.
    Pending done = std::move(it->second);
    pending_.erase(it);
    player::PostResult result{.status = status, .httpStatus = httpStatus, .error = std::move(error)};
    if (status == player::PostStatus::Ok) result.reply = std::move(done.reply);
    done.done(std::move(result));
}

}  // namespace kestrimo::web
