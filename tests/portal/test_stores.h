// The stores the portal's tests run on: an SQLite file in a folder of the
// test's own, and a database of the test's own in the scratch PostgreSQL
// cluster, whose address the test command gives in KESTRIMO_TEST_POSTGRES
// (unset: the PostgreSQL cases skip, saying so).
#pragma once

#include <ostream>
#include <string>

namespace kestrimo::portal::test {

enum class StoreKind { Sqlite, Postgresql };

const char* toString(StoreKind kind);
inline void PrintTo(StoreKind kind, std::ostream* out) { *out << toString(kind); }

// A fresh, empty store of `kind`, as a --db value; dropped with the object.
// Empty when `kind` cannot be had here (why in skipReason()).
class ScratchStore {
public:
    explicit ScratchStore(StoreKind kind);
    ~ScratchStore();
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    const std::string& db() const { return db_; }
    const std::string& skipReason() const { return skip_; }

private:
    StoreKind kind_;
    std::string db_, skip_, folder_, database_;
};

}  // namespace kestrimo::portal::test
