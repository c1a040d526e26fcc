#pragma once

#include <testing/fleet.hpp>
#include <testing/server.hpp>

#include <engine/fleet.hpp>
#include <fleetdb/tools.hpp>

#include <engine/connection.hpp>
#include <engine/dataset.hpp>
#include <engine/sqlite.hpp>

#include <memory>

namespace testing_engine {

using testing_fleet::count;
using testing_fleet::scalar;
using testing_fleet::sql;

// A fleet database reached through the named connection, as the windows reach it.
class ConnectedFixture : public testing_fleet::FleetFixture {
protected:
    std::unique_ptr<engine::Connection> connection;

    void SetUp() override {
        FleetFixture::SetUp();
        connection = std::make_unique<engine::Connection>("data_base");
        engine::attach(*connection, db);
    }
    void TearDown() override {
        connection.reset();
        FleetFixture::TearDown();
    }
};

// The same with a few tires.
class EngineFixture : public ConnectedFixture {
protected:
    void SetUp() override {
        ConnectedFixture::SetUp();
        sql(db, R"(
            INSERT INTO TRIVO_FRO.MARCA_PNEU VALUES (2, 'PIRELLI');
            INSERT INTO TRIVO_FRO.MOTIVO_RETIRADA_PNEU VALUES (1, 'DESGASTE'), (2, 'AVARIA');
            INSERT INTO TRIVO_FRO.CAUSA_RETIRADA_PNEU VALUES (1, 'FURO');
        )");
        addTire(1, 1, "S1");
        addTire(2, 2, "S2");
        addTire(3, 1, "S3");
        sql(db, "UPDATE TRIVO_FRO.PNEU SET CODIGO_MARCA = 2 WHERE CODIGO_PNEU = 2");
        addLife(1, 1, "2024-01-01 00:00:00");
        addLife(2, 1, "2023-01-01 00:00:00");
        addLife(2, 2, "2024-02-01 00:00:00");
    }
};

// A fleet set up on the embedded database and, when the test runs on the server, copied onto a PostgreSQL
// database of its own; the named connection and every check reach it through one session, in the module's
// dialect, so that one test source runs on either database.
class EitherFixture : public testing_fleet::FleetFixture {
protected:
    std::unique_ptr<testing_fleet::ServerDatabase> server;
    std::unique_ptr<fleetdb::Session> session;
    std::unique_ptr<engine::Connection> connection;

    // Which database this run is on (a test's parameter).
    virtual testing_fleet::Backend backend() const = 0;
    bool onServer() const { return backend() == testing_fleet::Backend::Server; }

    void SetUp() override {
        if (onServer() && !testing_fleet::serverUri()) GTEST_SKIP() << testing_fleet::kNoServer;
        FleetFixture::SetUp();
    }
    void TearDown() override {
        connection.reset();
        session.reset();
        server.reset();
        FleetFixture::TearDown();
    }
    // Ends the setting up on the embedded database: the fleet goes to the server when the test runs there, and the
    // named connection opens on it. From here on the helpers write to that fleet.
    void useFleet() {
        session = testing_fleet::sessionOn(onServer() ? testing_fleet::Backend::Server : testing_fleet::Backend::Embedded, db, server);
        connection = std::make_unique<engine::Connection>("data_base");
        engine::attach(*connection, *session);
    }
    void run(const std::string& text) override {
        if (session) write(text);
        else FleetFixture::run(text);
    }
    int64_t lastMovement() override {
        if (!session) return FleetFixture::lastMovement();
        return std::stoll(value("SELECT MAX(SEQUENCIAL) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU"));
    }

    // Another program's connection to the same fleet.
    std::unique_ptr<fleetdb::Session> another() {
        if (onServer()) return fleetdb::pg::openSession(server->connect());
        return fleetdb::openSession((dir / "fleet").string());
    }
    // The fleet's name for another process: its folder, or its URI.
    std::string fleetName() const { return onServer() ? server->databaseUri() : (dir / "fleet").string(); }

    // Statements in the module's dialect, separated by ';' at the end of a line or of the text.
    static void write(fleetdb::Session& on, const std::string& text) {
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(";\n", start);
            if (end == std::string::npos) end = text.size();
            std::string one = text.substr(start, end - start);
            while (!one.empty() && (one.back() == ';' || std::isspace(static_cast<unsigned char>(one.back())))) one.pop_back();
            if (one.find_first_not_of(" \t\n") != std::string::npos) on.prepare(one)->execute();
            start = end + 2;
        }
    }
    void write(const std::string& text) { write(*session, text); }
    // The rows of a query, each as its cells joined by '|', the rows joined by ' '.
    static std::string rows(fleetdb::Session& on, const std::string& query) {
        auto q = on.prepare(query);
        std::string out;
        while (q->step()) {
            std::string row;
            for (int c = 0; c < q->columnCount(); ++c) row += (c ? "|" : "") + fleetdb::cellText(*q, c);
            out += (out.empty() ? "" : " ") + row;
        }
        return out;
    }
    std::string rows(const std::string& query) { return rows(*session, query); }
    // The first row; "-" when there is none.
    std::string value(const std::string& query) {
        auto q = session->prepare(query);
        if (!q->step()) return "-";
        std::string row;
        for (int c = 0; c < q->columnCount(); ++c) row += (c ? "|" : "") + fleetdb::cellText(*q, c);
        return row;
    }
    void setSetting(const char* name, const std::optional<std::string>& value) { fleetdb::setSetting(*session, name, value); }
    void expectConsistent() {
        for (const auto& p : fleetdb::checkConsistency(*session)) ADD_FAILURE() << "tire " << p.tire << ": " << p.text;
    }
};

// A fixture run once on each database.
template <typename Fixture> class OnEither : public Fixture, public ::testing::WithParamInterface<testing_fleet::Backend> {
protected:
    testing_fleet::Backend backend() const override { return this->GetParam(); }
};

inline std::string backendName(const ::testing::TestParamInfo<testing_fleet::Backend>& info) {
    return testing_fleet::backendName(info);
}
inline const auto kBothDatabases = ::testing::Values(testing_fleet::Backend::Embedded, testing_fleet::Backend::Server);

} // namespace testing_engine
