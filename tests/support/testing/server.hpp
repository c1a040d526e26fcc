// The fleet on a PostgreSQL server for tests: a database of its own on the server FROTA_PG_URI names
// (scripts/test.sh starts a throwaway one), dropped afterwards, and an embedded fleet copied onto it.
#pragma once

#include "fleetdb/postgres.hpp"
#include "fleetdb/session.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace testing_fleet {

inline std::optional<std::string> serverUri() {
    const char* given = std::getenv("FROTA_PG_URI");
    if (!given || !*given) return std::nullopt;
    return std::string(given);
}

inline constexpr const char* kNoServer = "FROTA_PG_URI names no PostgreSQL server (scripts/test.sh starts one)";

class ServerDatabase {
public:
    // Call only with a server named (check serverUri() first).
    ServerDatabase() : uri(*serverUri()) {
        static int count = 0;
        name = "frota_test_" + std::to_string(::getpid()) + "_" + std::to_string(++count);
        server = std::make_unique<fleetdb::pg::Connection>(uri);
        server->exec("CREATE DATABASE " + name);
        db = std::make_unique<fleetdb::pg::Connection>(uri, name);
    }
    ~ServerDatabase() {
        db.reset();
        try {
            server->exec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
        } catch (...) {
        }
    }
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    // This database's URI: the server's, naming this database.
    std::string databaseUri() const {
        const size_t authority = uri.find("://") + 3;
        const size_t path = uri.find_first_of("/?", authority);
        if (path == std::string::npos) return uri + "/" + name;
        const size_t query = uri.find('?', path);
        return uri.substr(0, path) + "/" + name + (query == std::string::npos ? "" : uri.substr(query));
    }
    // Another connection to this database.
    std::unique_ptr<fleetdb::pg::Connection> connect() const {
        return std::make_unique<fleetdb::pg::Connection>(uri, name);
    }
    // The embedded fleet `from`, copied here with the server behaviour, as a session of its own.
    std::unique_ptr<fleetdb::Session> copyOf(sqlite3* from) {
        db->exec("BEGIN");
        db->exec(fleetdb::pg::schemaDdl());
        fleetdb::pg::copyFleet(from, *db);
        db->exec(fleetdb::pg::serverDdl());
        db->exec("COMMIT");
        return fleetdb::pg::openSession(connect());
    }

    std::string uri, name;
    std::unique_ptr<fleetdb::pg::Connection> server, db;
};

// The two databases a test runs on, from one source.
enum class Backend { Embedded, Server };

inline std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Embedded ? "Embedded" : "Server";
}

// The fleet `db` as a session on `backend`: the embedded database itself, or a copy of it on a server database of
// its own, which `server` keeps for as long as the session lives.
inline std::unique_ptr<fleetdb::Session> sessionOn(Backend backend, sqlite3* db, std::unique_ptr<ServerDatabase>& server) {
    if (backend == Backend::Embedded) return fleetdb::sqliteSession(db);
    server = std::make_unique<ServerDatabase>();
    return server->copyOf(db);
}

// A fixture whose fleet, set up on the embedded database `db` of `Base`, is reached through `session` on the
// database the test's parameter names (skipped where there is no server). A derived SetUp sets the fleet up after
// this one's and then calls useFleet().
template <typename Base> class OnEitherDatabase : public Base, public ::testing::WithParamInterface<Backend> {
protected:
    std::unique_ptr<ServerDatabase> server;
    std::unique_ptr<fleetdb::Session> session;

    void SetUp() override {
        if (this->GetParam() == Backend::Server && !serverUri()) GTEST_SKIP() << kNoServer;
        Base::SetUp();
    }
    void TearDown() override {
        session.reset();
        server.reset();
        Base::TearDown();
    }
    void useFleet() { session = sessionOn(this->GetParam(), this->db, server); }
};

} // namespace testing_fleet
