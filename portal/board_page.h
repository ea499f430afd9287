// The leaderboard as people and programs read it: the page at "/" and
// "/scores.json", for one period (today, this week, all time; days and
// weeks in UTC, a week from Monday). Proven scores first, then the posts
// no replay has proven, marked so. Every text that came from outside is
// escaped for where it goes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "portal/store.h"

namespace kestrimo::portal {

enum class Period { Today, Week, AllTime };

// "today", "week", "all"; nullopt for anything else.
std::optional<Period> periodNamed(std::string_view name);
const char* periodName(Period period);
// The first millisecond of the period that holds `now` (ms since 1970, UTC).
std::int64_t periodStart(Period period, std::int64_t now);

// "2026-11-02 10:11" (UTC) for a time in ms.
std::string utcMinute(std::int64_t ms);
// "2026-11-02T10:11:12Z".
std::string utcInstant(std::int64_t ms);

// Where a proof's replay is downloaded and watched.
std::string replayPath(std::int64_t proofId);
std::string watchPath(std::int64_t proofId);

// Text made safe inside an HTML element or a quoted attribute.
std::string escapeHtml(std::string_view text);

std::string boardHtml(const Board& board, Period period);
std::string boardJson(const Board& board, Period period, int gameId, std::int64_t since);

}  // namespace kestrimo::portal
