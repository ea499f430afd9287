// The SQLite store: one file, written in WAL mode with a full sync at every
// commit, so that a post answered is a post on disk. One connection writes
// (the portal's writer, one thread) and one reads for the board; SQLite
// lets the reader go on while the writer commits.
#include "portal/store.h"

#include <sqlite3.h>

#include <mutex>
#include <utility>

#include "portal/migrations.h"

namespace kestrimo::portal {

namespace {

// One SQLite connection, opened without SQLite's own locking on the handle, so it must be used by
// one thread at a time; the store's two mutexes see to that.
class Db {
public:
    explicit Db(const std::string& path) {
        const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            // A failed open can still leave a handle, and the destructor does not run for a
            // constructor that throws, so it is closed here, after its message is copied.
            sqlite3_close(db_);
            throw StoreError("cannot open " + path + ": " + why);
        }
        sqlite3_busy_timeout(db_, 5000);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        exec("PRAGMA foreign_keys=ON");
    }
    ~Db() { sqlite3_close_v2(db_); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string why = message ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            throw StoreError(why);
        }
    }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// A prepared statement, reset for its next use when a use ends.
class Stmt {
public:
    Stmt(Db& db, const char* sql) : db_(db.get()) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("cannot prepare a statement: ") + sqlite3_errmsg(db_));
    }
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    // Binds the arguments to ?1, ?2, ... in order.
    template <class... Args>
    Stmt& bind(const Args&... args) {
        // A statement cannot be bound in mid-use, which is how a step cut short may leave it. The
        // result of the reset is ignored, since it repeats the error of the last step.
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
        int i = 0;
        (bindOne(++i, args), ...);
        return *this;
    }
    // Steps once: true while a row is there.
    bool step() {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StoreError(sqlite3_errmsg(db_));
    }
    void run() {
        while (step()) {
        }
        sqlite3_reset(s_);
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(s_, column); }
    std::string text(int column) const {
        // The length is asked after the text, since fetching the text may convert the value. The
        // bytes are copied because the next step or reset invalidates them; NULL gives an empty
        // string.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, column));
        return p ? std::string(p, std::size_t(sqlite3_column_bytes(s_, column))) : std::string();
    }
    void done() { sqlite3_reset(s_); }

private:
    void bindOne(int i, std::int64_t v) { check(sqlite3_bind_int64(s_, i, v)); }
    void bindOne(int i, int v) { check(sqlite3_bind_int64(s_, i, v)); }
    void bindOne(int i, const std::string& v) {
        check(sqlite3_bind_text(s_, i, v.data(), int(v.size()), SQLITE_TRANSIENT));
    }
    void check(int rc) {
        if (rc != SQLITE_OK) throw StoreError(sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception.
class Transaction {
public:
    // Takes the write lock at the start rather than at the first write, so ranks read inside
    // cannot go stale before the insert.
    explicit Transaction(Db& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
        // Errors are dropped, as this may run while an exception is unwinding, when a throw would
        // end the program.
        if (!done_) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        db_.exec("COMMIT");
        // Set only after the COMMIT went through, so one that fails is still rolled back.
        done_ = true;
    }

private:
    Db& db_;
    bool done_ = false;
};

void migrate(Db& db) {
    db.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    // The version is read under the write lock, so of two processes starting together the second
    // waits and finds the work done. The migrations share this transaction: if one fails, none is
    // kept.
    Transaction t(db);
    Stmt current(db, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
    current.bind();
    current.step();
    const std::int64_t have = current.integer(0);
    // A SELECT still open could make a migration that drops or alters tables fail as locked.
    current.done();
    for (const Migration& m : sqliteMigrations()) {
        // With 2 stored, migrations 1 and 2 are skipped and 3 runs. A new one needs a number above
        // all before it, or existing files pass it by.
        if (m.version <= have) continue;
        try {
            db.exec(std::string(m.sql).c_str());
        } catch (const StoreError& e) {
            throw StoreError("migration " + std::string(m.name) + ": " + e.what());
        }
        Stmt record(db, "INSERT INTO schema_version (version) VALUES (?1)");
        record.bind(m.version).run();
    }
    t.commit();
}

// The schema brought up to date on `db` first: what the statements of the
// other connection are prepared against.
const std::string& migrated(Db& db, const std::string& path) {
    migrate(db);
    return path;
}

}  // namespace

class SqliteStore final : public Store {
public:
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

// Construction follows member order: the writer opens, migrated() updates the schema while the
// reader is being initialised, and only then are the statements of either connection prepared.
// Destruction runs backwards, so statements are finalized before their connections close.
struct SqliteStore::Impl final : ProofSteps {
    explicit Impl(const std::string& p)
        : path(p), writer(p), reader(migrated(writer, p)), rank(writer, kRank), insertScore(writer, kInsertScore),
          count(writer, kCount), findProof_(writer, kFindProof), insertProof_(writer, kInsertProof),
          claim(writer, kClaim), provenBoard(reader, kProvenBoard), unprovenBoard(reader, kUnprovenBoard),
          replay(reader, kReplay) {}

    // Counts the scores strictly above, so equal ones share a rank. With 900 stored once and 800
    // twice, 800 ranks 1 + 1 = 2 and 700 ranks 1 + 3 = 4; with none above, COALESCE leaves 1.
    static constexpr const char* kRank =
        "SELECT 1 + COALESCE(SUM(n), 0) FROM score_counts WHERE game_id = ?1 AND score > ?2";
    // A proof id of 0 is stored as NULL, the mark of an unclaimed post that kClaim and
    // kUnprovenBoard look for.
    static constexpr const char* kInsertScore =
        "INSERT INTO scores (game_id, score, ran, bubi1, bubi2, user_id, address, received_at, proof_id) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, NULLIF(?9, 0))";
    static constexpr const char* kCount = "INSERT INTO score_counts (game_id, score, n) VALUES (?1, ?2, 1) "
                                          "ON CONFLICT (game_id, score) DO UPDATE SET n = n + 1";
    static constexpr const char* kFindProof =
        "SELECT id, score FROM proofs WHERE game_id = ?1 AND random = ?2 AND game_start = ?3";
    static constexpr const char* kInsertProof =
        "INSERT INTO proofs (game_id, score, ran, name, replay, random, game_start, end_tick, movie, address, "
        "received_at, cpu_us) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";
    // The inner SELECT yields one id at most, so a proof claims a single post even when several
    // match; between equal times the higher id wins.
    static constexpr const char* kClaim =
        "UPDATE scores SET proof_id = ?1 WHERE id = (SELECT id FROM scores WHERE game_id = ?2 AND score = ?3 "
        "AND ran = ?4 AND proof_id IS NULL AND received_at >= ?5 ORDER BY received_at DESC, id DESC LIMIT 1)";
    static constexpr const char* kProvenBoard =
        "SELECT id, score, name, received_at FROM proofs WHERE game_id = ?1 AND received_at >= ?2 "
        "ORDER BY score DESC, received_at, id LIMIT ?3";
    static constexpr const char* kUnprovenBoard =
        "SELECT id, score, '', received_at FROM scores WHERE game_id = ?1 AND proof_id IS NULL "
        "AND received_at >= ?2 ORDER BY score DESC, received_at, id LIMIT ?3";
    static constexpr const char* kReplay = "SELECT replay FROM proofs WHERE id = ?1";

    std::optional<Found> findProof(const ProofRecord& p) override {
        // The cast picks the overload: where std::int64_t is not long, a plain long would be
        // ambiguous between it and int.
        findProof_.bind(p.gameId, p.random, std::int64_t(p.gameStart));
        std::optional<Found> found;
        if (findProof_.step()) found = Found{findProof_.integer(0), findProof_.integer(1)};
        findProof_.done();
        return found;
    }
    std::int64_t insertProof(const ProofRecord& p) override {
        insertProof_
            .bind(p.gameId, p.score, p.ran, p.name, p.replay, p.random, std::int64_t(p.gameStart), std::int64_t(p.end),
                  p.movie, p.address, p.receivedAt, p.cpuMicros)
            .run();
        // Must be read before the next insert on this connection, which would replace it; the
        // caller's lock on the writer keeps other threads out.
        return sqlite3_last_insert_rowid(writer.get());
    }
    bool claimPost(std::int64_t id, const ProofRecord& p, std::int64_t since) override {
        claim.bind(id, p.gameId, p.score, p.ran, since).run();
        return sqlite3_changes(writer.get()) > 0;
    }
    void storePost(const ScorePost& post, std::int64_t proofId) override { store(post, proofId); }

    int rankOf(int gameId, std::int64_t score) override {
        rank.bind(gameId, score);
        rank.step();
        const int r = int(rank.integer(0));
        rank.done();
        return r;
    }
    // Both statements belong in the same transaction: rankOf() reads score_counts only, so a score
    // stored but not counted would be missing from later ranks.
    void store(const ScorePost& p, std::int64_t proofId) {
        insertScore.bind(p.gameId, p.score, p.ran, p.bubi1, p.bubi2, p.userId, p.address, p.receivedAt, proofId).run();
        count.bind(p.gameId, p.score).run();
    }
    std::vector<BoardEntry> list(Stmt& s, int gameId, std::int64_t since, int limit) {
        std::vector<BoardEntry> out;
        s.bind(gameId, since, std::int64_t(limit));
        while (s.step()) out.push_back({s.integer(0), s.integer(1), s.text(2), s.integer(3), 0});
        s.done();
        rankEntries(out);
        return out;
    }

    std::string path;
    // writeMutex guards the writer and its statements, readMutex the reader and its own, so a
    // board read does not wait for a post being committed.
    std::mutex writeMutex, readMutex;
    Db writer, reader;
    Stmt rank, insertScore, count, findProof_, insertProof_, claim;
    Stmt provenBoard, unprovenBoard, replay;
};

SqliteStore::SqliteStore(const std::string& path) : impl_(std::make_unique<Impl>(path)) {}

SqliteStore::~SqliteStore() = default;

std::vector<int> SqliteStore::addScores(const std::vector<ScorePost>& posts) {
    std::lock_guard lock(impl_->writeMutex);
    std::vector<int> ranks;
    ranks.reserve(posts.size());
    Transaction t(impl_->writer);
    for (const ScorePost& p : posts) {
        // Ranked before it is stored, against earlier posts of the batch too: 500, 700, 600 for a
        // game with no scores give ranks 1, 1, 2.
        ranks.push_back(impl_->rankOf(p.gameId, p.score));
        impl_->store(p, 0);
    }
    t.commit();
    return ranks;
}

StoredProof SqliteStore::addProof(const ProofRecord& p) {
    std::lock_guard lock(impl_->writeMutex);
    Transaction t(impl_->writer);
    const StoredProof stored = storeProof(*impl_, p);
    t.commit();
    return stored;
}

Board SqliteStore::board(int gameId, std::int64_t since, int limit) {
    std::lock_guard lock(impl_->readMutex);
    Board b;
    // One snapshot for both lists: a proof that claims a post between the
    // two reads shows once.
    impl_->reader.exec("BEGIN");
    try {
        b.proven = impl_->list(impl_->provenBoard, gameId, since, limit);
        b.unproven = impl_->list(impl_->unprovenBoard, gameId, since, limit);
    } catch (...) {
        // Left open, this transaction would make the next BEGIN on the reader fail.
        sqlite3_exec(impl_->reader.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    impl_->reader.exec("COMMIT");
    return b;
}

std::optional<std::string> SqliteStore::replay(std::int64_t proofId) {
    std::lock_guard lock(impl_->readMutex);
    Stmt& s = impl_->replay;
    // A single SELECT reads one snapshot by itself, so this needs no BEGIN as board() does.
    s.bind(proofId);
    std::optional<std::string> text;
    if (s.step()) text = s.text(0);
    s.done();
    return text;
}

std::string SqliteStore::describe() const { return "sqlite:" + impl_->path; }

std::unique_ptr<Store> openSqliteStore(const std::string& path) { return std::make_unique<SqliteStore>(path); }

}  // namespace kestrimo::portal
