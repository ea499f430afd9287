#include "portal/store.h"

#include "portal/postgres_store.h"
#include "portal/sqlite_store.h"

namespace kestrimo::portal {

std::unique_ptr<Store> openStore(const std::string& db) {
    if (db.starts_with("postgresql://") || db.starts_with("postgres://")) return std::make_unique<PostgresStore>(db);
    const std::string path = db.starts_with("sqlite:") ? db.substr(7) : db;
    if (path.empty()) throw StoreError("no SQLite file named");
    return std::make_unique<SqliteStore>(path);
}

void rankEntries(std::vector<BoardEntry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].rank = i > 0 && entries[i].score == entries[i - 1].score ? entries[i - 1].rank : int(i) + 1;
}

}  // namespace kestrimo::portal
