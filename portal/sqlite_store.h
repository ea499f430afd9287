// The store in an SQLite file (store.h).
#pragma once

#include <memory>
#include <string>

#include "portal/store.h"

namespace kestrimo::portal {

class SqliteStore final : public Store {
public:
    // Opens or creates the file and brings its schema up to date.
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;

    std::vector<int> addScores(const std::vector<ScorePost>& posts) override;
    StoredProof addProof(const ProofRecord& proof) override;
    Board board(int gameId, std::int64_t since, int limit) override;
    std::optional<std::string> replay(std::int64_t proofId) override;
    std::string describe() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kestrimo::portal
