/*
 * Gives each test a store of its own: for SQLite a new folder under the temporary directory, for
 * PostgreSQL a new database created over a short-lived connection. The constructor leaves either
 * an address in db_ or a reason in skip_. The destructor goes by folder_ and database_, which stay
 * empty unless there is something to remove.
 */
#include "tests/portal/test_stores.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace kestrimo::portal::test {

namespace {

// Runs one statement on the cluster's own database; throws on failure.
void admin(const std::string& sql) {
    const char* url = std::getenv("KESTRIMO_TEST_POSTGRES");
    PGconn* c = PQconnectdb(url);
    if (PQstatus(c) != CONNECTION_OK) {
        // The text belongs to the connection, so it is copied before PQfinish frees it.
        const std::string why = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("the scratch cluster cannot be reached at " + std::string(url) + ": " + why);
    }
    PGresult* r = PQexec(c, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string why = PQresultErrorMessage(r);
    PQclear(r);
    PQfinish(c);
    if (!ok) throw std::runtime_error(sql + ": " + why);
}

std::string withDatabase(const std::string& url, const std::string& database) {
    // postgresql:///postgres?host=... -> postgresql:///DATABASE?host=...
    const auto slash = url.find('/', url.find("://") + 3);
    const auto query = url.find('?', slash);
    return url.substr(0, slash + 1) + database + (query == std::string::npos ? "" : url.substr(query));
}

std::atomic<int> counter{0};

}  // namespace

const char* toString(StoreKind kind) { return kind == StoreKind::Sqlite ? "sqlite" : "postgresql"; }

ScratchStore::ScratchStore(StoreKind kind) : kind_(kind) {
    const std::string unique = std::to_string(getpid()) + "_" + std::to_string(counter++);
    if (kind == StoreKind::Sqlite) {
        folder_ = (std::filesystem::temp_directory_path() / ("kestrimo-portal-test-" + unique)).string();
        std::filesystem::create_directories(folder_);
        db_ = "sqlite:" + folder_ + "/scores.db";
        return;
    }
    const char* url = std::getenv("KESTRIMO_TEST_POSTGRES");
    if (!url || !*url) {
        skip_ = "KESTRIMO_TEST_POSTGRES is not set: no PostgreSQL to test on (ctest starts a scratch cluster)";
        return;
    }
    database_ = "kestrimo_test_" + unique;
    // The name is only lower-case letters, digits and underscores, so it needs no quoting in the
    // statement, here or in the drop.
    admin("CREATE DATABASE " + database_);
    db_ = withDatabase(url, database_);
}

ScratchStore::~ScratchStore() {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    if (!database_.empty()) {
        try {
            // FORCE ends sessions still connected, which would otherwise make the drop fail. An
            // exception leaving a destructor would end the whole test program, so a failed drop is
            // swallowed.
            admin("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
        } catch (const std::exception&) {
        }
    }
}

}  // namespace kestrimo::portal::test
