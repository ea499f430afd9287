// What the portal keeps: every score post as it came, and every proven game
// with its replay. Two stores behind one interface: SQLite, a file of the
// portal's own (the default), and PostgreSQL, shared by several portal
// processes. Their schemas and migrations are in portal/schema/.
//
// Every write is committed durably before it returns: a post is answered
// only once it is on disk. A game's scores are ranked as they come (1 is
// the best; equal scores share a rank); the writes of all portal processes
// on one PostgreSQL take their turns, so that each post is ranked against
// every post stored before it, whichever process took it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrimo::portal {

// A store that cannot be reached or cannot commit; nothing of the call was
// stored.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ScorePost {
    int gameId = 0;
    std::int64_t score = 0;
    int ran = 0;
    std::string bubi1 = {}, bubi2 = {}, userId = {};
    std::string address = {};     // the client's
    std::int64_t receivedAt = 0;  // milliseconds since 1970, UTC
};

struct ProofRecord {
    int gameId = 0;
    std::int64_t score = 0;
    int ran = 0;  // the post the proof played again made
    std::string name = {};
    std::string replay = {};
    std::string random = {};  // the replay's seed: with gameStart, which game of which run
    long gameStart = 1;
    long end = 0;
    std::string movie = {};
    std::string address = {};
    std::int64_t receivedAt = 0;
    std::int64_t cpuMicros = 0;
};

struct StoredProof {
    std::int64_t id = 0;
    int rank = 0;          // among the game's scores
    bool already = false;  // the same game was proven before: its proof
};

struct BoardEntry {
    std::int64_t id = 0;  // the proof's for a proven score, the post's otherwise
    std::int64_t score = 0;
    std::string name = {};  // proven scores only
    std::int64_t at = 0;
    int rank = 0;  // within its list
};

struct Board {
    std::vector<BoardEntry> proven;
    std::vector<BoardEntry> unproven;  // posts no proof has claimed
};

class Store {
public:
    virtual ~Store() = default;

    // Stores the posts, in order, in one transaction; each one's rank among
    // its game's scores, the posts before it counted.
    virtual std::vector<int> addScores(const std::vector<ScorePost>& posts) = 0;
    // Stores a proven game. It claims the newest post no proof has claimed
    // with the same game, score and `ran` from the last hour (the post the
    // window made before it sent the replay), or stands as a post of its own.
    virtual StoredProof addProof(const ProofRecord& proof) = 0;
    // The best `limit` proven scores and the best `limit` unclaimed posts of
    // a game received at `since` or later.
    virtual Board board(int gameId, std::int64_t since, int limit) = 0;
    // A proof's replay; nullopt for no such proof.
    virtual std::optional<std::string> replay(std::int64_t proofId) = 0;
    // "sqlite:PATH" or the PostgreSQL address, for people (no password).
    virtual std::string describe() const = 0;
};

// How long a post waits to be claimed by its proof.
inline constexpr std::int64_t kClaimWindowMs = 60LL * 60 * 1000;

// Opens the store a `--db` value names, creating or migrating its schema:
// "postgresql://..." or "postgres://..." for PostgreSQL; "sqlite:PATH" or a
// plain PATH for SQLite. Throws StoreError.
std::unique_ptr<Store> openStore(const std::string& db);
// The two stores (sqlite_store.cpp, postgres_store.cpp).
std::unique_ptr<Store> openSqliteStore(const std::string& path);
std::unique_ptr<Store> openPostgresStore(const std::string& url);

// Ranks within a list sorted best first: equal scores share a rank.
void rankEntries(std::vector<BoardEntry>& entries);

// The statements storing a proof takes, each store's own, run inside a
// write transaction its caller holds.
class ProofSteps {
public:
    struct Found {
        std::int64_t id, score;
    };
    virtual std::optional<Found> findProof(const ProofRecord& proof) = 0;
    virtual std::int64_t insertProof(const ProofRecord& proof) = 0;
    // Gives the newest unclaimed post of the proof's game, score and `ran`
    // since `since` to proof `id`; whether there was one.
    virtual bool claimPost(std::int64_t id, const ProofRecord& proof, std::int64_t since) = 0;
    virtual int rankOf(int gameId, std::int64_t score) = 0;
    virtual void storePost(const ScorePost& post, std::int64_t proofId) = 0;

protected:
    ~ProofSteps() = default;
};

// What Store::addProof does, the same in every store.
StoredProof storeProof(ProofSteps& steps, const ProofRecord& proof);

}  // namespace kestrimo::portal
