// The portal's pieces on their own: the periods of the board, form
// decoding and its bounds, and the per-address rate limits over time.
#include <gtest/gtest.h>

#include "portal/board_page.h"
#include "portal/form.h"
#include "portal/rate_limit.h"

namespace kestrimo::portal {
namespace {

// Milliseconds since 1970 of a UTC date and time.
std::int64_t at(int y, unsigned m, unsigned d, int hh = 0, int mm = 0) {
    using namespace std::chrono;
    const sys_days date = year(y) / month(m) / day(d);
    return duration_cast<milliseconds>((date + hours(hh) + minutes(mm)).time_since_epoch()).count();
}

TEST(Periods, ADayAndAWeekStartAtMidnightUtcAndWeeksOnMonday) {
    struct Case {
        std::int64_t now, today, week;
    } const cases[] = {
        {at(2026, 11, 4, 15, 30), at(2026, 11, 4), at(2026, 11, 2)},  // a Wednesday
        {at(2026, 11, 2), at(2026, 11, 2), at(2026, 11, 2)},          // Monday, its first instant
        {at(2026, 11, 8, 23, 59), at(2026, 11, 8), at(2026, 11, 2)},  // Sunday, its last minute
        {at(2027, 1, 1, 12), at(2027, 1, 1), at(2026, 12, 28)},       // a week across the year's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utcInstant(c.now));
        EXPECT_EQ(periodStart(Period::Today, c.now), c.today);
        EXPECT_EQ(periodStart(Period::Week, c.now), c.week);
        EXPECT_EQ(periodStart(Period::AllTime, c.now), 0);
    }
    EXPECT_EQ(utcInstant(at(2026, 11, 4, 15, 30) + 7000), "2026-11-04T15:30:07Z");
    EXPECT_EQ(utcMinute(at(2026, 11, 4, 15, 30)), "2026-11-04 15:30");
}

TEST(Forms, DecodeAsFormsAreEncodedAndRefuseWhatIsNotTextOrTooMuch) {
    std::string error;
    const auto f = parseForm("a=x+y%2Bz&b=&c&d=%E5%90%8D%F0%9F%98%80", {}, error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(*field(*f, "a"), "x y+z");
    EXPECT_EQ(*field(*f, "b"), "");
    EXPECT_EQ(*field(*f, "c"), "");
    EXPECT_EQ(*field(*f, "d"), "名😀");
    EXPECT_EQ(field(*f, "e"), nullptr);
    // What it writes reads back the same.
    const Form written{{"reason", "line 3: '<b>' & \"so\" + 100%\n"}, {"名", "a=b&c"}};
    EXPECT_EQ(parseForm(encodeForm(written), {}, error), written) << error;

    struct Case {
        const char* what;
        std::string text;
        std::string error;
    } const refused[] = {
        {"a bad escape", "a=%4", "not form-encoded"},
        {"an escape of no hex", "a=%zz", "not form-encoded"},
        {"an overlong slash", "a=%C0%AF", "not UTF-8"},
        {"a surrogate", "a=%ED%A0%80", "not UTF-8"},
        {"a cut sequence", "a=%E5%90", "not UTF-8"},
        {"past U+10FFFF", "a=%F4%90%80%80", "not UTF-8"},
        {"too many", "a&b&c&d", "more than 3 fields"},
        {"a long name", "abcdefghi=1", "name is longer than 8"},
        {"a long value", "a=123456789", "'a' is longer than 8"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(parseForm(c.text, {.maxFields = 3, .maxNameBytes = 8, .maxValueBytes = 8}, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(RateLimits, AnAddressHasItsBurstThenItsRateAndOthersTheirOwn) {
    RateLimiter limiter({.scorePost = {1, 3}, .proof = {0, 1}, .page = {10, 10}});
    const auto t0 = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("a", Traffic::ScorePost, t0));
    EXPECT_FALSE(limiter.allow("a", Traffic::ScorePost, t0));
    EXPECT_TRUE(limiter.allow("b", Traffic::ScorePost, t0));  // another address
    EXPECT_TRUE(limiter.allow("a", Traffic::Page, t0));       // another kind of traffic
    EXPECT_FALSE(limiter.allow("a", Traffic::ScorePost, t0 + std::chrono::milliseconds(900)));
    EXPECT_TRUE(limiter.allow("a", Traffic::ScorePost, t0 + std::chrono::milliseconds(1900)));
    EXPECT_FALSE(limiter.allow("a", Traffic::ScorePost, t0 + std::chrono::milliseconds(1950)));
    // Quiet for long, the burst is back and no more than that.
    const auto later = t0 + std::chrono::hours(1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("a", Traffic::ScorePost, later));
    EXPECT_FALSE(limiter.allow("a", Traffic::ScorePost, later));
    // No limit: always.
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(limiter.allow("a", Traffic::Proof, t0));
    EXPECT_EQ(limiter.retryAfter(Traffic::ScorePost), 1);
}

TEST(RateLimits, TheTableOfAddressesStaysBoundedAndKeepsTheBusyOnes) {
    RateLimiter limiter({.scorePost = {1, 2}, .proof = {0, 1}, .page = {0, 1}, .maxAddresses = 100});
    const auto t0 = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
    for (int i = 0; i < 99; ++i) limiter.allow("quiet" + std::to_string(i), Traffic::ScorePost, t0);
    // One address spends all it has just before the table is full.
    const auto spent = t0 + std::chrono::milliseconds(9500);
    EXPECT_TRUE(limiter.allow("busy", Traffic::ScorePost, spent));
    EXPECT_TRUE(limiter.allow("busy", Traffic::ScorePost, spent));
    EXPECT_EQ(limiter.tracked(), 100u);
    // A new address: the quiet ones, whose buckets have filled again, go.
    const auto now = t0 + std::chrono::seconds(10);
    EXPECT_TRUE(limiter.allow("new", Traffic::ScorePost, now));
    EXPECT_EQ(limiter.tracked(), 2u);
    EXPECT_FALSE(limiter.allow("busy", Traffic::ScorePost, now));
}

}  // namespace
}  // namespace kestrimo::portal
