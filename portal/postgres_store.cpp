// The PostgreSQL store, through libpq: prepared statements with their
// values passed apart from the text, commits that wait for the server's
// write-ahead log (synchronous_commit on, the server's default, asked for
// again here). Every write transaction first takes one advisory lock, so
// the writes of all portal processes on the database take turns and a post
// is ranked against every post committed before it.
#include "portal/store.h"

#include <libpq-fe.h>

#include <algorithm>
#include <initializer_list>
#include <mutex>
#include <utility>

#include "portal/migrations.h"

namespace kestrimo::portal {

namespace {

// The advisory lock all portal writers take in turn ("KEST").
constexpr const char* kWriteLock = "SELECT pg_advisory_xact_lock(1262834516)";

// Owns one PGresult and clears it once: a move leaves null behind, and PQclear does nothing on
// null. Row and column must be in range, so callers look at rows() first unless the statement is
// sure to give a row.
class Result {
public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(Result&& o) noexcept : r_(std::exchange(o.r_, nullptr)) {}
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    int rows() const { return PQntuples(r_); }
    std::string text(int row, int column) const {
        return std::string(PQgetvalue(r_, row, column), std::size_t(PQgetlength(r_, row, column)));
    }
    // Throws std::invalid_argument, not StoreError, on an empty or null value; the COALESCE in
    // "rank" and in the version query keeps them from yielding null on an empty table.
    std::int64_t integer(int row, int column) const { return std::stoll(PQgetvalue(r_, row, column)); }
    // PQcmdTuples gives the count as text, and an empty text for commands that touch no rows, so
    // this is for statements like the UPDATE in "claim".
    long affected() const { return std::stol(PQcmdTuples(r_)); }

private:
    PGresult* r_;
};

struct Prepared {
    const char* name;
    const char* sql;
};

// "rank" is one more than the number of posts with a strictly higher score, so equal scores share
// a rank: with 50, 40 and 40 stored, a 40 is 2nd and a 30 is 4th. "insert_score" turns a proof id
// of 0 into NULL, which is what "claim" and "unproven_board" look for. "claim" takes the newest
// matching post without a proof, and one at most.
constexpr Prepared kStatements[] = {
    {"rank", "SELECT 1 + COALESCE(SUM(n), 0) FROM score_counts WHERE game_id = $1 AND score > $2"},
    {"insert_score", "INSERT INTO scores (game_id, score, ran, bubi1, bubi2, user_id, address, received_at, proof_id) "
                     "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, NULLIF($9::bigint, 0))"},
    {"count", "INSERT INTO score_counts (game_id, score, n) VALUES ($1, $2, 1) "
              "ON CONFLICT (game_id, score) DO UPDATE SET n = score_counts.n + 1"},
    {"find_proof", "SELECT id, score FROM proofs WHERE game_id = $1 AND random = $2 AND game_start = $3"},
    {"insert_proof",
     "INSERT INTO proofs (game_id, score, ran, name, replay, random, game_start, end_tick, movie, address, "
     "received_at, cpu_us) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12) RETURNING id"},
    {"claim", "UPDATE scores SET proof_id = $1 WHERE id = (SELECT id FROM scores WHERE game_id = $2 AND score = $3 "
              "AND ran = $4 AND proof_id IS NULL AND received_at >= $5 ORDER BY received_at DESC, id DESC LIMIT 1)"},
    {"proven_board", "SELECT id, score, name, received_at FROM proofs WHERE game_id = $1 AND received_at >= $2 "
                     "ORDER BY score DESC, received_at, id LIMIT $3"},
    {"unproven_board", "SELECT id, score, '', received_at FROM scores WHERE game_id = $1 AND proof_id IS NULL "
                       "AND received_at >= $2 ORDER BY score DESC, received_at, id LIMIT $3"},
    {"replay", "SELECT replay FROM proofs WHERE id = $1"},
};

// One connection, its statements prepared; connected again once when the
// server has dropped it.
class Connection {
public:
    explicit Connection(std::string url) : url_(std::move(url)) { connect(); }
    ~Connection() { PQfinish(c_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The server parses each statement here, so the tables must exist already. Prepared statements
    // belong to the session and are lost with it, which is why ensure() calls this again after a
    // reset.
    void prepare() {
        for (const Prepared& p : kStatements) check(PQprepare(c_, p.name, p.sql, 0, nullptr), p.name);
        prepared_ = true;
    }
    Result exec(const char* sql) { return check(PQexec(c_, sql), sql); }
    // The pointers in params refer to the strings in `values`, which live until the caller's full
    // expression ends. Null lengths and formats mean every value goes as text, and the server
    // works out the types from the statement.
    Result run(const char* name, std::initializer_list<std::string> values) {
        std::vector<const char*> params;
        for (const auto& v : values) params.push_back(v.c_str());
        return check(PQexecPrepared(c_, name, int(params.size()), params.data(), nullptr, nullptr, 0), name);
    }
    // Prepared statements sent one after another without waiting for each
    // answer, then read in order: one round trip for all of them.
    struct Call {
        const char* name;
        std::vector<std::string> values;
    };
    // Gives one result per call, in the order of the calls, or throws with the first failure.
    // Callers can therefore find a result by its position.
    std::vector<Result> pipeline(const std::vector<Call>& calls) {
        if (!PQenterPipelineMode(c_)) throw StoreError("PostgreSQL: " + message());
        std::vector<Result> results;
        try {
            for (const Call& call : calls) {
                std::vector<const char*> params;
                for (const auto& v : call.values) params.push_back(v.c_str());
                if (!PQsendQueryPrepared(c_, call.name, int(params.size()), params.data(), nullptr, nullptr, 0))
                    throw StoreError("PostgreSQL (" + std::string(call.name) + "): " + message());
            }
            // The sync ends the batch and sends it off. It is also where the server takes up work
            // again after an error; until then it skips the remaining calls.
            if (!PQpipelineSync(c_)) throw StoreError("PostgreSQL: " + message());
            std::string failure;
            for (const Call& call : calls) {
                // PQgetResult gives a call's result and then a null that ends it. The inner loop
                // below must read that null, or the next call would take it for its own answer.
                PGresult* r = PQgetResult(c_);
                const auto status = PQresultStatus(r);
                if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
                    results.emplace_back(r);
                } else {
                    // After one call fails, the later ones come back as aborted, with no cause of
                    // their own, so the first message is the one kept. Reading goes on to the end
                    // all the same, to leave the connection usable.
                    if (failure.empty())
                        failure =
                            std::string("PostgreSQL (") + call.name + "): " + (r ? PQresultErrorMessage(r) : message());
                    PQclear(r);
                }
                while (PGresult* more = PQgetResult(c_)) PQclear(more);  // the end of this call's results
            }
            // The sync point has a result of its own, and libpq refuses to leave pipeline mode
            // while results are unread.
            PGresult* sync = PQgetResult(c_);  // the sync point
            PQclear(sync);
            if (!failure.empty()) throw StoreError(failure);
        } catch (...) {
            while (PGresult* r = PQgetResult(c_)) PQclear(r);
            PQexitPipelineMode(c_);
            throw;
        }
        PQexitPipelineMode(c_);
        return results;
    }
    // Before a call: a connection the server dropped is made again.
    void ensure() {
        // PQstatus tells what libpq last noticed and sends nothing. The call that meets a dropped
        // connection therefore still throws, and the next one reconnects here. Call this before
        // BEGIN, never inside a transaction, since a reset would lose it.
        if (PQstatus(c_) == CONNECTION_OK) return;
        PQreset(c_);
        if (PQstatus(c_) != CONNECTION_OK) throw StoreError("PostgreSQL: " + message());
        // False while the constructor's migration runs, when there is nothing yet to prepare
        // again.
        if (prepared_) prepare();
    }
    // Puts the address together from libpq's parts and leaves the password out.
    std::string describe() const {
        return std::string("postgresql://") + PQuser(c_) + "@" + PQhost(c_) + ":" + PQport(c_) + "/" + PQdb(c_);
    }

private:
    void connect() {
        c_ = PQconnectdb(url_.c_str());
        // PQconnectdb gives a handle even when connecting fails, and the message lives in that
        // handle, so it is copied before PQfinish. The constructor is about to throw, so the
        // destructor will not run and the handle must be freed here.
        if (PQstatus(c_) != CONNECTION_OK) {
            const std::string why = message();
            PQfinish(c_);
            c_ = nullptr;
            throw StoreError("cannot connect to PostgreSQL: " + why);
        }
        exec("SET synchronous_commit = on");
        exec("SET client_min_messages = warning");
    }
    std::string message() const {
        std::string m = c_ ? PQerrorMessage(c_) : "out of memory";
        while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
        return m;
    }
    // Takes over `r`: it either moves into the Result or is cleared before the throw.
    // PQresultStatus counts a null as a fatal error, and the reason then comes from the
    // connection.
    Result check(PGresult* r, const char* what) {
        const auto status = PQresultStatus(r);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return Result(r);
        // Copied out first, as PQclear frees the text.
        std::string why = r ? PQresultErrorMessage(r) : message();
        PQclear(r);
        while (!why.empty() && why.back() == '\n') why.pop_back();
        throw StoreError(std::string("PostgreSQL (") + what + "): " + why);
    }

    std::string url_;
    PGconn* c_ = nullptr;
    bool prepared_ = false;
};

// BEGIN ... COMMIT, rolled back when left by an exception; a write
// transaction takes the writers' lock first.
class Transaction {
public:
    enum class Kind { Read, Write };
    Transaction(Connection& c, Kind kind) : c_(c) {
        c_.exec("BEGIN");
        // The lock lasts as long as the transaction, so COMMIT and ROLLBACK both release it. Under
        // PostgreSQL's default isolation each later statement takes a fresh snapshot, and so sees
        // what the lock's last holder committed.
        if (kind == Kind::Write) c_.exec(kWriteLock);
    }
    ~Transaction() {
        if (done_) return;
        try {
            // A destructor must not throw while another exception is passing. If the connection is
            // gone, the server rolls back by itself.
            c_.exec("ROLLBACK");
        } catch (const StoreError&) {
        }
    }
    void commit() {
        c_.exec("COMMIT");
        // Set only once COMMIT has succeeded; when it throws, the destructor still sends ROLLBACK.
        done_ = true;
    }

private:
    Connection& c_;
    bool done_ = false;
};

std::string str(std::int64_t v) { return std::to_string(v); }

// All steps share one write transaction. Two portals that start together take turns, and the
// second finds the versions already recorded. PostgreSQL can roll back schema changes, so a
// failing migration leaves the database as it was.
void migrate(Connection& c) {
    Transaction t(c, Transaction::Kind::Write);
    c.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    const std::int64_t have = c.exec("SELECT COALESCE(MAX(version), 0) FROM schema_version").integer(0, 0);
    for (const Migration& m : postgresqlMigrations()) {
        // Only the highest recorded version counts: with 2 recorded, 1 and 2 are skipped and 3
        // runs. A new migration needs a number above every one already applied.
        if (m.version <= have) continue;
        try {
            c.exec(std::string(m.sql).c_str());
        } catch (const StoreError& e) {
            throw StoreError("migration " + std::string(m.name) + ": " + e.what());
        }
        c.exec(("INSERT INTO schema_version (version) VALUES (" + std::to_string(m.version) + ")").c_str());
    }
    t.commit();
}

}  // namespace

class PostgresStore final : public Store {
public:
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

// Writes and reads have a connection and a mutex each, so a board can be read while a batch of
// posts is being written. The ProofSteps overrides take no lock themselves; addProof holds the
// mutex and the transaction around them.
struct PostgresStore::Impl final : ProofSteps {
    explicit Impl(const std::string& url) : writer(url), reader(url) {
        // Must come before both prepare() calls, which need the tables in place and, for the
        // reader, committed.
        migrate(writer);
        writer.prepare();
        reader.prepare();
    }

    // Game, random mode and start tick together identify a played game; the score is not part of
    // the key but is handed back with the id.
    std::optional<Found> findProof(const ProofRecord& p) override {
        const Result r = writer.run("find_proof", {str(p.gameId), p.random, str(p.gameStart)});
        if (r.rows() == 0) return std::nullopt;
        return Found{r.integer(0, 0), r.integer(0, 1)};
    }
    std::int64_t insertProof(const ProofRecord& p) override {
        return writer
            .run("insert_proof", {str(p.gameId), str(p.score), str(p.ran), p.name, p.replay, p.random, str(p.gameStart),
                                  str(p.end), p.movie, p.address, str(p.receivedAt), str(p.cpuMicros)})
            .integer(0, 0);
    }
    // True when a post received at `since` or later was waiting for this proof.
    bool claimPost(std::int64_t id, const ProofRecord& p, std::int64_t since) override {
        return writer.run("claim", {str(id), str(p.gameId), str(p.score), str(p.ran), str(since)}).affected() > 0;
    }
    void storePost(const ScorePost& post, std::int64_t proofId) override { store(post, proofId); }

    // Only higher scores count, so the answer is the same before and after the post itself is
    // stored.
    int rankOf(int gameId, std::int64_t score) override {
        return int(writer.run("rank", {str(gameId), str(score)}).integer(0, 0));
    }
    // Both rows must be written in one transaction, or score_counts, which ranks are read from,
    // would drift from scores.
    void store(const ScorePost& p, std::int64_t proofId) {
        writer.run("insert_score", {str(p.gameId), str(p.score), str(p.ran), p.bubi1, p.bubi2, p.userId, p.address,
                                    str(p.receivedAt), str(proofId)});
        writer.run("count", {str(p.gameId), str(p.score)});
    }
    // Serves both board statements because they take the same three parameters and give the same
    // four columns; the unproven one selects an empty name.
    std::vector<BoardEntry> list(const char* statement, int gameId, std::int64_t since, int limit) {
        const Result r = reader.run(statement, {str(gameId), str(since), str(limit)});
        std::vector<BoardEntry> out;
        for (int i = 0; i < r.rows(); ++i)
            out.push_back({r.integer(i, 0), r.integer(i, 1), r.text(i, 2), r.integer(i, 3), 0});
        rankEntries(out);
        return out;
    }

    // One mutex per connection, since a PGconn must not be used by two threads at once.
    std::mutex writeMutex, readMutex;
    Connection writer, reader;
};

PostgresStore::PostgresStore(const std::string& url) : impl_(std::make_unique<Impl>(url)) {}

PostgresStore::~PostgresStore() = default;

// The ranks come back in the order of `posts`. The whole batch is one transaction, so a failure
// anywhere stores none of it.
std::vector<int> PostgresStore::addScores(const std::vector<ScorePost>& posts) {
    Impl& s = *impl_;
    std::lock_guard lock(s.writeMutex);
    s.writer.ensure();
    std::vector<int> ranks;
    ranks.reserve(posts.size());
    // Declared after the lock and so destroyed before it: a rollback is over before another thread
    // gets the connection.
    Transaction t(s.writer, Transaction::Kind::Write);
    // Each post's rank, then the post and its count, in one pipeline a few
    // score posts at a time (a pipeline too long could fill both ways of
    // the socket at once).
    constexpr std::size_t kPostsAPipeline = 100;
    // 250 posts go as pipelines of 100, 100 and 50 posts, three calls to each post.
    for (std::size_t from = 0; from < posts.size(); from += kPostsAPipeline) {
        std::vector<Connection::Call> calls;
        const std::size_t to = std::min(posts.size(), from + kPostsAPipeline);
        for (std::size_t i = from; i < to; ++i) {
            const ScorePost& p = posts[i];
            // Earlier posts of the same batch already count: 10, 20, 10 on an empty table get
            // ranks 1, 1 and 2.
            calls.push_back({"rank", {str(p.gameId), str(p.score)}});
            calls.push_back({"insert_score",
                             {str(p.gameId), str(p.score), str(p.ran), p.bubi1, p.bubi2, p.userId, p.address,
                              str(p.receivedAt), "0"}});
            calls.push_back({"count", {str(p.gameId), str(p.score)}});
        }
        const auto results = s.writer.pipeline(calls);
        // Results come in threes, rank first, so 0, 3, 6 and so on hold the ranks.
        for (std::size_t k = 0; k < results.size(); k += 3) ranks.push_back(int(results[k].integer(0, 0)));
    }
    t.commit();
    return ranks;
}

// storeProof decides the steps and runs them through Impl on the writer. An exception from any of
// them rolls back the whole proof.
StoredProof PostgresStore::addProof(const ProofRecord& p) {
    std::lock_guard lock(impl_->writeMutex);
    impl_->writer.ensure();
    Transaction t(impl_->writer, Transaction::Kind::Write);
    const StoredProof stored = storeProof(*impl_, p);
    t.commit();
    return stored;
}

Board PostgresStore::board(int gameId, std::int64_t since, int limit) {
    Impl& s = *impl_;
    std::lock_guard lock(s.readMutex);
    s.reader.ensure();
    Board b;
    // One snapshot for both lists: a proof that claims a post between the
    // two reads shows once.
    Transaction t(s.reader, Transaction::Kind::Read);
    // PostgreSQL accepts this only before the transaction's first query, and that query then fixes
    // the snapshot.
    s.reader.exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
    b.proven = s.list("proven_board", gameId, since, limit);
    b.unproven = s.list("unproven_board", gameId, since, limit);
    t.commit();
    return b;
}

// One statement has a snapshot of its own, so no transaction is opened. An unknown id gives
// nullopt.
std::optional<std::string> PostgresStore::replay(std::int64_t proofId) {
    Impl& s = *impl_;
    std::lock_guard lock(s.readMutex);
    s.reader.ensure();
    const Result r = s.reader.run("replay", {str(proofId)});
    if (r.rows() == 0) return std::nullopt;
    return r.text(0, 0);
}

std::string PostgresStore::describe() const { return impl_->writer.describe(); }

std::unique_ptr<Store> openPostgresStore(const std::string& url) { return std::make_unique<PostgresStore>(url); }

}  // namespace kestrimo::portal
