/*
 * Limits requests with token buckets, one per address and kind of traffic. allow() refills a
 * bucket for the time since its last use, up to the burst, and spends one token on each request it
 * lets through. A mutex guards the table, which prune() cuts back when a new address finds it
 * full.
 */
#include "portal/rate_limit.h"

#include <algorithm>
#include <cmath>

namespace kestrimo::portal {

const Rate& RateLimiter::rate(Traffic traffic) const {
    switch (traffic) {
    case Traffic::ScorePost: return limits_.scorePost;
    case Traffic::Proof: return limits_.proof;
    case Traffic::Page: return limits_.page;
    }
    return limits_.page;
}

bool RateLimiter::allow(const std::string& address, Traffic traffic, Clock::time_point now) {
    const Rate& r = rate(traffic);
    if (r.perSecond <= 0) return true;
    std::lock_guard lock(mutex_);
    if (buckets_.size() >= limits_.maxAddresses && !buckets_.contains(address)) prune(now);
    Bucket& b = buckets_[address][std::size_t(traffic)];
    // A negative count marks an unused bucket, which starts full.
    if (b.tokens < 0) {
        b.tokens = r.burst;
    } else {
        const double seconds = std::chrono::duration<double>(now - b.at).count();
        // At 0.5 a second and a burst of 5, a bucket holding 1 has 3 after four seconds.
        b.tokens = std::min(r.burst, b.tokens + std::max(0.0, seconds) * r.perSecond);
    }
    b.at = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

int RateLimiter::retryAfter(Traffic traffic) const {
    const Rate& r = rate(traffic);
    // Seconds until one token is back, rounded up: 0.3 a second gives 4.
    return r.perSecond <= 0 ? 1 : std::max(1, int(std::ceil(1 / r.perSecond)));
}

void RateLimiter::prune(Clock::time_point now) {
    // An address whose every bucket would be full by now has nothing to
    // remember; if all are busy, the table starts over rather than grow.
    std::erase_if(buckets_, [&](const auto& entry) {
        for (std::size_t i = 0; i < entry.second.size(); ++i) {
            const Bucket& b = entry.second[i];
            const Rate& r = rate(Traffic(i));
            if (b.tokens < 0 || r.perSecond <= 0) continue;
            const double seconds = std::chrono::duration<double>(now - b.at).count();
            if (b.tokens + seconds * r.perSecond < r.burst) return false;
        }
        return true;
    });
    if (buckets_.size() >= limits_.maxAddresses) buckets_.clear();
}

}  // namespace kestrimo::portal
