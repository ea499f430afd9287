// Per-address rate limits: a token bucket for each address and each kind of
// traffic, so that a flood from one address is answered "too many" while
// every other address goes on as before. The table of addresses is bounded:
// past its size, the buckets that have filled up again (addresses gone
// quiet) are dropped first.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kestrimo::portal {

enum class Traffic { ScorePost, Proof, Page };

struct Rate {
    double perSecond = 0;  // 0: no limit
    double burst = 1;      // requests at once after a quiet while
};

struct RateLimits {
    Rate scorePost{2, 20};
    Rate proof{0.2, 5};
    Rate page{20, 100};
    std::size_t maxAddresses = 100'000;
};

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    explicit RateLimiter(RateLimits limits = {}) : limits_(limits) {}

    // Takes a token of `traffic` for `address`; false when it has none left.
    bool allow(const std::string& address, Traffic traffic, Clock::time_point now = Clock::now());
    // Seconds until `address` has a token of `traffic` again, at least 1.
    int retryAfter(Traffic traffic) const;
    // Addresses in the table.
    std::size_t tracked() {
        std::lock_guard lock(mutex_);
        return buckets_.size();
    }

private:
    struct Bucket {
        double tokens = -1;  // below 0: not used yet (full)
        Clock::time_point at{};
    };
    const Rate& rate(Traffic traffic) const;
    void prune(Clock::time_point now);

    RateLimits limits_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::array<Bucket, 3>> buckets_;
};

}  // namespace kestrimo::portal
