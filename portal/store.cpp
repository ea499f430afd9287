/*
 * Chooses a store by the prefix of a database name, and holds the proof storage and ranking steps
 * that stores share.
 */
#include "portal/store.h"

namespace kestrimo::portal {

std::unique_ptr<Store> openStore(const std::string& db) {
    if (db.starts_with("postgresql://") || db.starts_with("postgres://")) return openPostgresStore(db);
    const std::string path = db.starts_with("sqlite:") ? db.substr(7) : db;
    if (path.empty()) throw StoreError("no SQLite file named");
    return openSqliteStore(path);
}

StoredProof storeProof(ProofSteps& steps, const ProofRecord& p) {
    if (const auto found = steps.findProof(p)) return {found->id, steps.rankOf(p.gameId, found->score), true};
    const std::int64_t id = steps.insertProof(p);
    const bool claimed = steps.claimPost(id, p, p.receivedAt - kClaimWindowMs);
    const int rank = steps.rankOf(p.gameId, p.score);
    // A claimed post already stands among the scores; storing another here would count the same
    // game twice.
    if (!claimed)
        steps.storePost(
            {.gameId = p.gameId, .score = p.score, .ran = p.ran, .address = p.address, .receivedAt = p.receivedAt}, id);
    return {id, rank, false};
}

void rankEntries(std::vector<BoardEntry>& entries) {
    // Scores 90, 90, 80 get ranks 1, 1, 3: a tie copies the rank before it, and the next score
    // takes its position.
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].rank = i > 0 && entries[i].score == entries[i - 1].score ? entries[i - 1].rank : int(i) + 1;
}

}  // namespace kestrimo::portal
