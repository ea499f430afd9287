// The store in a PostgreSQL database (store.h), shared by any number of portal processes.
#pragma once

#include <memory>
#include <string>

#include "portal/store.h"

namespace kestrimo::portal {

class PostgresStore final : public Store {
public:
    // Connects to `url` (a libpq address, postgresql://...) and brings the
    // schema up to date.
    explicit PostgresStore(const std::string& url);
    ~PostgresStore() override;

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
