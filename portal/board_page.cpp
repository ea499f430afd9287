/*
 * Turns score boards into an HTML page and a JSON document, and turns period names and times into
 * the forms both use. Both builders take a filled Board and keep its entry order and ranks, so
 * sorting and filtering by period belong to the caller. Times are milliseconds since 1970 in UTC,
 * split by one helper so that page and JSON agree. The functions keep no state between calls. Text
 * from entries is escaped at the point where it enters the HTML, while the JSON gets it raw and
 * leaves quoting to the serializer.
 */
#include "portal/board_page.h"

#include <boost/json.hpp>

#include <chrono>
#include <cstdio>

namespace kestrimo::portal {

namespace json = boost::json;

// Exact, case-sensitive match; anything else, the empty string included, gives nullopt, so the
// caller picks the default. These words must stay in step with periodName(), whose output
// boardHtml() puts into its links.
std::optional<Period> periodNamed(std::string_view name) {
    if (name == "today") return Period::Today;
    if (name == "week") return Period::Week;
    if (name == "all") return Period::AllTime;
    return std::nullopt;
}

const char* periodName(Period period) {
    switch (period) {
    case Period::Today: return "today";
    case Period::Week: return "week";
    case Period::AllTime: return "all";
    }
    // Reached only by a value outside the enumerators; it falls back to the widest period, as
    // periodStart() does with 0.
    return "all";
}

// First millisecond of the period that contains `now`. Days and weeks are cut at UTC midnight, not
// at the reader's local one.
std::int64_t periodStart(Period period, std::int64_t now) {
    using namespace std::chrono;
    // floor rounds towards the past, so a time before 1970 still lands on the day that contains
    // it; a plain cast would round it towards zero, a day late.
    const sys_days day = floor<days>(sys_time<milliseconds>(milliseconds(now)));
    switch (period) {
    case Period::Today: return duration_cast<milliseconds>(day.time_since_epoch()).count();
    case Period::Week: {
        // Weekday subtraction wraps to 0..6 days, so Monday stays put and Sunday goes back six.
        // For now = 864000000 (Sunday 11 January 1970) the result is 345600000, Monday the 5th.
        const sys_days monday = day - (weekday(day) - Monday);
        return duration_cast<milliseconds>(monday.time_since_epoch()).count();
    }
    case Period::AllTime: return 0;
    }
    return 0;
}

namespace {

// The clock fields are long long to match the %lld in the two formatters below; change both
// together.
struct Civil {
    int year;
    unsigned month, day;
    long long hour, minute, second;
};

// Splits a time into UTC date and clock, dropping the milliseconds: 90061000 is one day, 1 h, 1
// min and 1 s, so 1970-01-02 01:01:01.
Civil civil(std::int64_t ms) {
    using namespace std::chrono;
    const sys_time<milliseconds> t{milliseconds(ms)};
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    // Since `day` was floored, the difference is never negative and stays under 24 hours.
    const hh_mm_ss<milliseconds> clock{t - day};
    return {int(ymd.year()),       unsigned(ymd.month()),   unsigned(ymd.day()),
            clock.hours().count(), clock.minutes().count(), clock.seconds().count()};
}

}  // namespace

// The page's form, cut to the minute, not rounded: 90061000 gives "1970-01-02 01:01".
std::string utcMinute(std::int64_t ms) {
    const Civil c = civil(ms);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02lld:%02lld", c.year, c.month, c.day, c.hour, c.minute);
    return buf;
}

// The JSON's form, with seconds and the Z that marks UTC: 90061000 gives "1970-01-02T01:01:01Z".
std::string utcInstant(std::int64_t ms) {
    const Civil c = civil(ms);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02lld:%02lld:%02lldZ", c.year, c.month, c.day, c.hour, c.minute,
                  c.second);
    return buf;
}

std::string replayPath(std::int64_t proofId) { return "/replays/" + std::to_string(proofId) + ".txt"; }

// Id 7 gives "/play/?replay=/replays/7.txt". The path holds only letters, digits, slashes, a dot
// and perhaps a minus sign, so it goes into the query without percent-encoding.
std::string watchPath(std::int64_t proofId) { return "/play/?replay=" + replayPath(proofId); }

// Covers text and quoted attribute values. One pass over the input means an added & is not escaped
// again, and the bytes of multi-byte UTF-8 characters pass through unchanged. Call it once per
// value: a second call would turn &lt; into &amp;lt;.
std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

namespace {

// The selectors rely on class names and the aria-current attribute written by the functions below,
// so rename them together.
constexpr const char* kStyle = R"(
body { font: 16px/1.4 sans-serif; margin: 2em auto; max-width: 46em; padding: 0 1em; color: #222; background: #fafaf7; }
h1 { font-size: 1.6em; margin-bottom: 0.2em; }
nav a { margin-right: 1em; }
nav a[aria-current] { font-weight: bold; text-decoration: none; color: #222; }
table { border-collapse: collapse; width: 100%; margin-bottom: 1.5em; }
th, td { text-align: left; padding: 0.25em 0.6em; border-bottom: 1px solid #ddd; }
td.score, th.score { text-align: right; font-variant-numeric: tabular-nums; }
.unproven td { color: #777; }
.mark { font-size: 0.85em; color: #a33; }
)";

std::string displayName(const std::string& name) { return name.empty() ? "anonymous" : name; }

void provenRows(std::string& out, const Board& board) {
    if (board.proven.empty()) {
        out += "<p class=\"empty\">No proven scores yet.</p>\n";
        return;
    }
    out += "<table class=\"proven\"><thead><tr><th>#</th><th>Player</th><th class=\"score\">Score</th>"
           "<th>When (UTC)</th><th>Replay</th></tr></thead><tbody>\n";
    // The rank is the entry's own, not the loop position, so ties or gaps set by the caller show
    // as given.
    for (const BoardEntry& e : board.proven) {
        out += "<tr><td>" + std::to_string(e.rank) + "</td><td>" + escapeHtml(displayName(e.name)) +
               "</td><td class=\"score\">" + std::to_string(e.score) + "</td><td>" + utcMinute(e.at) +
               "</td><td><a href=\"" + escapeHtml(watchPath(e.id)) + "\">watch</a> · <a href=\"" +
               escapeHtml(replayPath(e.id)) + "\" download>download</a></td></tr>\n";
    }
    out += "</tbody></table>\n";
}

void unprovenRows(std::string& out, const Board& board) {
    if (board.unproven.empty()) {
        out += "<p class=\"empty\">No unproven scores.</p>\n";
        return;
    }
    out += "<table class=\"unproven\"><thead><tr><th>#</th><th class=\"score\">Score</th><th>When (UTC)</th>"
           "<th></th></tr></thead><tbody>\n";
    // Unlike the proven rows, these show no name and no replay links.
    for (const BoardEntry& e : board.unproven) {
        out += "<tr><td>" + std::to_string(e.rank) + "</td><td class=\"score\">" + std::to_string(e.score) +
               "</td><td>" + utcMinute(e.at) + "</td><td class=\"mark\">unproven</td></tr>\n";
    }
    out += "</tbody></table>\n";
}

}  // namespace

std::string boardHtml(const Board& board, Period period) {
    std::string out = "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                      "<title>Kestrimo scores</title><style>";
    out += kStyle;
    out += "</style></head><body>\n<h1>Kestrimo scores</h1>\n<nav>";
    const std::pair<Period, const char*> tabs[] = {
        {Period::Today, "Today"}, {Period::Week, "This week"}, {Period::AllTime, "All time"}};
    for (const auto& [p, label] : tabs) {
        out += "<a href=\"/?period=" + std::string(periodName(p)) + "\"";
        // Marks the tab of the period shown, which the style sheet then sets in bold without an
        // underline.
        if (p == period) out += " aria-current=\"page\"";
        out += ">" + std::string(label) + "</a>";
    }
    out += "</nav>\n<h2>Proven</h2>\n<p>Each of these was played again from its replay and reached its score.</p>\n";
    provenRows(out, board);
    out += "<h2>Unproven</h2>\n<p>Posted by a game whose replay has not come.</p>\n";
    unprovenRows(out, board);
    out += "<p><a href=\"/play/\">Play</a> · <a href=\"/scores.json?period=" + std::string(periodName(period)) +
           "\">these scores as JSON</a></p>\n</body></html>\n";
    return out;
}

// `since` is written as given and not checked against `period`; periodStart() for the same period
// yields a matching value, which for all time is 1970-01-01T00:00:00Z.
std::string boardJson(const Board& board, Period period, int gameId, std::int64_t since) {
    json::array proven, unproven;
    for (const BoardEntry& e : board.proven)
        proven.push_back(json::object{{"rank", e.rank},
                                      {"id", e.id},
                                      {"name", e.name},
                                      {"score", e.score},
                                      {"at", utcInstant(e.at)},
                                      {"replay", replayPath(e.id)},
                                      {"watch", watchPath(e.id)}});
    for (const BoardEntry& e : board.unproven)
        unproven.push_back(json::object{{"rank", e.rank}, {"id", e.id}, {"score", e.score}, {"at", utcInstant(e.at)}});
    const json::object all{{"game", gameId},
                           {"period", periodName(period)},
                           {"since", utcInstant(since)},
                           {"proven", std::move(proven)},
                           {"unproven", std::move(unproven)}};
    return json::serialize(all);
}

}  // namespace kestrimo::portal
