// The fleet's schema on a PostgreSQL server, made from the one table description: each test gets a database of
// its own on the server that FROTA_PG_URI names (scripts/test.sh starts a throwaway one), dropped afterwards.
#include "fleetdb/database.hpp"
#include "fleetdb/postgres.hpp"
#include "fleetdb/schema.hpp"
#include "fleetdb/server.hpp"
#include "fleetdb/session.hpp"
#include "fleetdb/tools.hpp"

#include <testing/fleet.hpp>
#include <testing/server.hpp>

#include <operations/sql/history.hpp>
#include <operations/sql/movement.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

using fleetdb::pg::Connection;

namespace {

class Postgres : public ::testing::Test {
protected:
    std::unique_ptr<testing_fleet::ServerDatabase> database;
    std::string uri, name;
    Connection* server = nullptr; // the server's own database
    Connection* db = nullptr;     // this test's

    void SetUp() override {
        if (!testing_fleet::serverUri()) GTEST_SKIP() << testing_fleet::kNoServer;
        database = std::make_unique<testing_fleet::ServerDatabase>();
        uri = database->uri;
        name = database->name;
        server = database->server.get();
        db = database->db.get();
    }
    void TearDown() override { database.reset(); }
    std::string one(const std::string& sql, const std::vector<std::optional<std::string>>& params = {}) {
        auto rows = db->query(sql, params);
        return rows.empty() || rows[0].empty() || !rows[0][0] ? std::string("-") : *rows[0][0];
    }
    // A seeded embedded fleet in `dir`, opened (with its server when asked), and a schema for it on this database.
    fleetdb::Database seededFleet(const testing_fleet::TempDir& where, int equipment, int tires, int years, bool routines) {
        fleetdb::SeedOptions options;
        options.equipment = equipment;
        options.tires = tires;
        options.years = years;
        fleetdb::seedDatabase(where / "fleet", options);
        db->exec(fleetdb::pg::schemaDdl());
        return fleetdb::Database::open(where / "fleet", {.server = routines});
    }
    // The SQLSTATE and message of a statement the server refuses.
    std::pair<std::string, std::string> refusal(const std::string& sql) {
        try {
            db->exec(sql);
        } catch (const fleetdb::pg::Error& e) {
            return {e.sqlState(), e.what()};
        }
        return {"", "not refused"};
    }
};

} // namespace

TEST_F(Postgres, EveryTableOfTheDescriptionWithItsColumnsKeysAndIndexes) {
    db->exec(fleetdb::pg::schemaDdl());
    for (const auto& t : fleetdb::tables()) {
        SCOPED_TRACE(t.qualifiedName());
        const std::vector<std::optional<std::string>> where{t.schema, t.name};
        EXPECT_EQ(one("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = $1 AND table_name = $2", where),
                  std::to_string(t.columns.size()));
        std::string key;
        for (const auto& row : db->query("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND "
                                         "a.attnum = ANY(i.indkey) WHERE i.indisprimary AND i.indrelid = "
                                         "(quote_ident($1) || '.' || quote_ident($2))::regclass ORDER BY array_position(i.indkey, a.attnum)",
                                         where))
            key += (key.empty() ? "" : ",") + row[0].value_or("");
        std::string expected;
        for (const auto& c : t.columns)
            if (c.type == fleetdb::ColumnType::AutoKey) expected = c.name;
        for (const auto& k : t.primaryKey)
            if (expected.empty() || expected != k) expected += (expected.empty() ? "" : ",") + k;
        EXPECT_EQ(key, expected);
        EXPECT_EQ(one("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = $1 AND tablename = $2 AND indexname LIKE 'IX\\_%'", where),
                  std::to_string(t.indexes.size()));
    }
}

// What the server refuses, it refuses naming the column as the embedded database does; keys are filled on insert.
TEST_F(Postgres, RefusalsNameTheColumnAndKeysAreFilled) {
    db->exec(fleetdb::pg::schemaDdl());
    db->exec("INSERT INTO \"TRIVO_FRO\".\"CATEGORIA\" VALUES (1, 'Rodoviário')");
    const struct {
        const char* sql;
        const char* state;
        const char* named;
    } cases[] = {
        {"INSERT INTO \"TRIVO_FRO\".\"CATEGORIA\" VALUES (2, repeat('x', 31))", "23514", "CATEGORIA.DESCRICAO:tamanho:30"},
        {"INSERT INTO \"TRIVO_FRO\".\"CATEGORIA\" VALUES (1, 'Outra')", "23505", "CATEGORIA"},
        {"INSERT INTO \"TRIVO_FRO\".\"CATEGORIA\" (\"DESCRICAO\") VALUES ('Sem código')", "23502", "CODIGO_CATEGORIA"},
        {"INSERT INTO \"TRIVO_FRO\".\"CATEGORIA\" VALUES ('um', 'Texto')", "22P02", "numeric"},
    };
    for (const auto& c : cases) {
        const auto [state, message] = refusal(c.sql);
        EXPECT_EQ(state, c.state) << c.sql;
        EXPECT_NE(message.find(c.named), std::string::npos) << message;
    }
    EXPECT_EQ(one("INSERT INTO \"TRIVO_FRO\".\"MANUTENCAO_EXTERNA\" (\"CODIGO_PNEU\", \"DATA\") VALUES (5, '2024-05-01') "
                  "RETURNING \"SEQUENCIAL_MANUTENCAO_EXTERNA\""),
              "1");
    EXPECT_EQ(one("SELECT \"DATA\" FROM \"TRIVO_FRO\".\"MANUTENCAO_EXTERNA\""), "2024-05-01 00:00:00");
}

TEST(PostgresConnection, ABadAddressIsAClearMessageWithoutTheAddress) {
    try {
        Connection bad("postgresql://frota:segredo@/nenhuma?host=/nonexistent&port=1");
        ADD_FAILURE() << "connected";
    } catch (const fleetdb::pg::Error& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("Não foi possível conectar ao servidor PostgreSQL: ", 0), 0u) << message;
        EXPECT_EQ(message.find("segredo"), std::string::npos) << message;
    }
}

// The throwaway cluster of the tests (scripts/pg-cluster.sh) takes every local user without a password: its socket,
// and the folder it lies in, are its owner's alone.
TEST_F(Postgres, TheThrowawayClusterIsReachedByItsOwnerOnly) {
    const size_t at = uri.find("host=/");
    if (at == std::string::npos) GTEST_SKIP() << "FROTA_PG_URI names no socket folder";
    const std::string folder = uri.substr(at + 5, uri.find('&', at) == std::string::npos ? std::string::npos
                                                                                          : uri.find('&', at) - at - 5);
    if (!std::filesystem::exists(std::filesystem::path(folder) / "server.log"))
        GTEST_SKIP() << "FROTA_PG_URI names a server that is not a throwaway cluster";
    EXPECT_EQ(server->query("SELECT current_setting('unix_socket_permissions')").at(0).at(0), "0700");
    struct stat st{};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The server behaviour: a stored mounting puts the tire on its position, EQUIPAMENTO_MONTADO follows, and a
// position holds one tire that is not scrapped, a tire one position.
TEST_F(Postgres, AMountingPutsTheTireOnItsPositionAndThePositionsStayOneToOne) {
    db->exec(fleetdb::pg::schemaDdl() + fleetdb::pg::serverDdl());
    db->exec(R"(INSERT INTO "TRIVO_FRO"."PNEU" ("CODIGO_PNEU", "CODIGO_CATEGORIA", "CODIGO_MEDIDA", "CODIGO_TIPO", "CODIGO_MARCA",
                "NR_VIDA_ATUAL", "SULCO_MINIMO", "NOVO_USADO", "CODIGO_LOCALIZACAO") VALUES
                (1, 1, 1, 1, 1, 1, 3, 'N', 1), (2, 1, 1, 1, 1, 1, 3, 'N', 1), (3, 1, 1, 1, 1, 1, 3, 'N', 1))");
    auto mount = [this](int tire, int position) {
        db->exec("INSERT INTO \"TRIVO_FRO\".\"CONTA_CORRENTE_PNEU\" (\"DATA_MOVIMENTO\", \"TIPO_MOVIMENTO\", \"CODIGO_PNEU\", "
                 "\"CODIGO_EQUIPAMENTO\", \"CODIGO_POSICAO\") VALUES ('2024-05-02 09:30:00', 'M', " +
                 std::to_string(tire) + ", 10, " + std::to_string(position) + ")");
    };
    auto mounted = [this] {
        std::string out;
        for (const auto& r : db->query("SELECT \"CODIGO_PNEU\" || '@' || \"CODIGO_EQUIPAMENTO\" || '/' || \"CODIGO_POSICAO\" FROM "
                                       "\"TRIVO_FRO\".\"PNEU_EQUIPAMENTO\" ORDER BY 1"))
            out += (out.empty() ? "" : " ") + r[0].value_or("");
        return out;
    };
    mount(1, 1);
    EXPECT_EQ(mounted(), "1@10/1");
    EXPECT_EQ(one("SELECT \"EQUIPAMENTO_MONTADO\" FROM \"TRIVO_FRO\".\"PNEU\" WHERE \"CODIGO_PNEU\" = 1"), "10");
    const auto [taken, takenMessage] = refusal("INSERT INTO \"TRIVO_FRO\".\"CONTA_CORRENTE_PNEU\" (\"TIPO_MOVIMENTO\", \"CODIGO_PNEU\", "
                                               "\"CODIGO_EQUIPAMENTO\", \"CODIGO_POSICAO\") VALUES ('M', 2, 10, 1)");
    EXPECT_EQ(taken, "P0001");
    EXPECT_NE(takenMessage.find("ORA-20001: Já existe pneu para a posição desejada"), std::string::npos) << takenMessage;
    const auto [elsewhere, elsewhereMessage] = refusal("INSERT INTO \"TRIVO_FRO\".\"PNEU_EQUIPAMENTO\" VALUES (10, 2, 1)");
    EXPECT_NE(elsewhereMessage.find("ORA-20002: O pneu já está montado em outra posição"), std::string::npos) << elsewhereMessage;
    EXPECT_EQ(one("SELECT COUNT(*) FROM \"TRIVO_FRO\".\"CONTA_CORRENTE_PNEU\""), "1"); // the refused movement is not stored
    // A scrapped tire left on a position does not hold it.
    db->exec("UPDATE \"TRIVO_FRO\".\"PNEU\" SET \"DATA_SUCATEAMENTO\" = '2024-06-01' WHERE \"CODIGO_PNEU\" = 1");
    mount(2, 1);
    EXPECT_EQ(mounted(), "1@10/1 2@10/1");
    db->exec("DELETE FROM \"TRIVO_FRO\".\"PNEU_EQUIPAMENTO\" WHERE \"CODIGO_PNEU\" = 2");
    EXPECT_EQ(one("SELECT COALESCE(\"EQUIPAMENTO_MONTADO\"::text, '-') FROM \"TRIVO_FRO\".\"PNEU\" WHERE \"CODIGO_PNEU\" = 2"), "-");

    // Two sessions mounting on one free position at the same moment: the second waits for the first and is
    // refused once it committed.
    Connection other(uri, name);
    db->exec("BEGIN");
    mount(3, 2);
    std::string otherRefusal = "not refused";
    std::thread second([&] {
        try {
            other.exec("INSERT INTO \"TRIVO_FRO\".\"PNEU_EQUIPAMENTO\" VALUES (10, 2, 2)");
        } catch (const fleetdb::pg::Error& e) {
            otherRefusal = e.what();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the second session is waiting now
    db->exec("COMMIT");
    second.join();
    EXPECT_NE(otherRefusal.find("ORA-20001"), std::string::npos) << otherRefusal;
    EXPECT_EQ(mounted(), "1@10/1 3@10/2");
}

// A seeded embedded fleet copied onto the server: every table whole, and the keys the server fills go on after
// the copied ones.
TEST_F(Postgres, ASeededFleetCopiedWhole) {
    testing_fleet::TempDir dir;
    auto embedded = seededFleet(dir, 6, 80, 1, false);
    int64_t rows = 0;
    for (const auto& t : fleetdb::tables()) rows += std::stoll(*testing_fleet::scalar(embedded.handle(), "SELECT COUNT(*) FROM " + t.qualifiedName()));
    EXPECT_EQ(fleetdb::pg::copyFleet(embedded.handle(), *db), rows);
    db->exec(fleetdb::pg::serverDdl());
    for (const auto& t : fleetdb::tables()) {
        SCOPED_TRACE(t.qualifiedName());
        std::string sums = "COUNT(*)", quotedSums = "COUNT(*)";
        for (const auto& c : t.columns)
            if (c.type == fleetdb::ColumnType::Number || c.type == fleetdb::ColumnType::AutoKey) {
                sums += " || '|' || IFNULL(TOTAL(" + c.name + "), 0)";
                quotedSums += " || '|' || COALESCE(SUM(\"" + c.name + "\")::float8, 0)";
            }
        const auto here = testing_fleet::scalar(embedded.handle(), "SELECT " + sums + " FROM " + t.qualifiedName());
        const auto there = one("SELECT " + quotedSums + " FROM \"" + t.schema + "\".\"" + t.name + "\"");
        // Both print sums of doubles; compare them as numbers.
        std::vector<double> a, b;
        for (const auto& [text, out] : {std::pair{*here, &a}, std::pair{there, &b}}) {
            std::stringstream in(text);
            std::string part;
            while (std::getline(in, part, '|')) out->push_back(std::stod(part));
        }
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-6 * std::max(1.0, std::abs(a[i]))) << i;
    }
    const std::string next = one("INSERT INTO \"TRIVO_FRO\".\"MANUTENCAO_EXTERNA\" (\"CODIGO_PNEU\") VALUES (1) "
                                 "RETURNING \"SEQUENCIAL_MANUTENCAO_EXTERNA\"");
    EXPECT_EQ(std::stoll(next), std::stoll(*testing_fleet::scalar(embedded.handle(), "SELECT MAX(SEQUENCIAL_MANUTENCAO_EXTERNA) "
                                                                                  "FROM TRIVO_FRO.MANUTENCAO_EXTERNA")) + 1);
}

// The server's routines on PostgreSQL give the embedded database's figures, routine for routine, on every tire,
// life, mounting and equipment of a seeded fleet copied across.
TEST_F(Postgres, TheRoutinesGiveTheEmbeddedFigures) {
    testing_fleet::TempDir dir;
    auto embedded = seededFleet(dir, 8, 120, 2, true);
    fleetdb::pg::copyFleet(embedded.handle(), *db);
    db->exec(fleetdb::pg::serverDdl());
    // Numbers compared as numbers, texts as they are, NULL as "-".
    auto same = [](const std::string& a, const std::string& b) {
        char* endA = nullptr;
        char* endB = nullptr;
        const double x = std::strtod(a.c_str(), &endA), y = std::strtod(b.c_str(), &endB);
        if (!a.empty() && !b.empty() && *endA == '\0' && *endB == '\0') return std::abs(x - y) < 1e-6 * std::max(1.0, std::abs(x));
        return a == b;
    };
    auto compare = [&](const std::string& embeddedCall, const std::string& serverCall) {
        const std::string here = testing_fleet::scalar(embedded.handle(), "SELECT " + embeddedCall).value_or("-");
        const std::string there = one("SELECT " + serverCall);
        EXPECT_TRUE(same(here, there)) << embeddedCall << ": embedded " << here << ", PostgreSQL " << there;
    };
    const auto routine = [](const char* qualified) { return fleetdb::routineSqlName(qualified); };
    int compared = 0;
    for (const auto& row : db->query("SELECT \"CODIGO_PNEU\"::text, COALESCE((SELECT MAX(\"NR_VIDA\") FROM \"TRIVO_FRO\".\"PNEUS_VIDAS\" V "
                                     "WHERE V.\"CODIGO_PNEU\" = P.\"CODIGO_PNEU\"), 0)::int FROM \"TRIVO_FRO\".\"PNEU\" P ORDER BY 1")) {
        const std::string tire = *row[0];
        const int lives = std::stoi(*row[1]);
        compare(routine("TRIVO_FRO.Kmhs_Acumulados_Pneus") + "(" + tire + ")", "\"TRIVO_FRO\".\"KMHS_ACUMULADOS_PNEUS\"(" + tire + ")");
        compare(routine("TRIVO_FRO.Descricao_Pneu") + "(" + tire + ")", "\"TRIVO_FRO\".\"DESCRICAO_PNEU\"(" + tire + ")");
        compare(routine("TRIVO_FRO.Situacao_Pneu") + "(" + tire + ")", "\"TRIVO_FRO\".\"SITUACAO_PNEU\"(" + tire + ")");
        for (int life = 0; life <= lives + 1; ++life) {
            const std::string args = "(" + tire + ", " + std::to_string(life) + ")";
            compare(routine("TRIVO_FRO.Kmhs_Vida_Pneu") + args, "\"TRIVO_FRO\".\"KMHS_VIDA_PNEU\"" + args);
            compare(routine("TRIVO_FRO.Situacao_Vida_Pneu") + args, "\"TRIVO_FRO\".\"SITUACAO_VIDA_PNEU\"" + args);
        }
        ++compared;
    }
    EXPECT_EQ(compared, 120);
    for (const auto& row : db->query("SELECT \"SEQUENCIAL\"::text FROM \"TRIVO_FRO\".\"CONTA_CORRENTE_PNEU\" ORDER BY 1"))
        compare(routine("TRIVO_FRO.DESMONTAGEM_PNEU") + "(" + *row[0] + ")", "\"TRIVO_FRO\".\"DESMONTAGEM_PNEU\"(" + *row[0] + ")");
    for (const auto& row : db->query("SELECT \"CODIGO_EQUIPAMENTO\"::text FROM \"TRIVO_FRO\".\"EQUIPAMENTO\" ORDER BY 1"))
        compare(routine("TRIVO_FRO.Descricao_equipamento") + "(" + *row[0] + ")",
                "\"TRIVO_FRO\".\"DESCRICAO_EQUIPAMENTO\"(" + *row[0] + ")");
    // A tire or a life the fleet does not have, and no argument at all.
    for (const char* args : {"(999999, 1)", "(NULL, 1)", "(1, NULL)"})
        compare(routine("TRIVO_FRO.Kmhs_Vida_Pneu") + args, std::string("\"TRIVO_FRO\".\"KMHS_VIDA_PNEU\"") + args);
    // The clock offset moves "now": mounted tires count their trips up to the server's time.
    db->exec("INSERT INTO \"TRIVO\".\"PARAMETRO_SERVIDOR\" VALUES ('RELOGIO_DESLOCAMENTO_SEGUNDOS', '-86400')");
    EXPECT_EQ(one("SELECT round(extract(epoch FROM localtimestamp - \"TRIVO\".\"SYSDATE\"()) / 3600)"), "24");
}

// The screen's lists and the history card's tires, run as the module sends them, give the same rows on a seeded
// fleet and on its copy on the server, where a DISTINCT of server routines reads the distinct rows first.
TEST_F(Postgres, TheListsGiveTheEmbeddedRows) {
    testing_fleet::TempDir dir;
    auto embedded = seededFleet(dir, 8, 120, 2, true);
    fleetdb::pg::copyFleet(embedded.handle(), *db);
    db->exec(fleetdb::pg::serverDdl());
    auto here = fleetdb::sqliteSession(embedded.handle());
    auto there = fleetdb::pg::openSession(std::make_unique<Connection>(uri, name));
    const auto rowsOf = [](fleetdb::Session& on, const char* sql, int64_t filter) {
        auto st = on.prepare(sql);
        for (const auto& p : st->parameters())
            st->bind(p, p == ":CONDICAO" ? fleetdb::Value::of(std::string("N")) : p == ":EQUIPAMENTO" ? fleetdb::Value::of(int64_t{1})
                        : p == ":INICIAL" || p == ":FINAL" ? fleetdb::Value::null() : fleetdb::Value::of(filter));
        std::vector<std::string> rows;
        while (st->step()) {
            std::string row;
            for (int c = 0; c < st->columnCount(); ++c) {
                // Figures to two places: the server's arithmetic is decimal, the embedded database's binary.
                std::string cell = fleetdb::cellText(*st, c);
                if (st->type(c) == fleetdb::CellType::Real) {
                    char buf[64];
                    std::snprintf(buf, sizeof buf, "%.2f", st->real(c));
                    cell = buf;
                }
                row += (c ? "|" : "") + cell;
            }
            rows.push_back(row);
        }
        return rows;
    };
    using namespace operations::sql;
    for (const char* sql : {kEquipmentList, kMountedTires, kAvailableTires, kHistoryTires, kScrappedTires}) {
        for (int64_t filter : {0, 3}) { // no criterion; tire (or equipment) 3 and the other codes 3
            SCOPED_TRACE(std::string(sql).substr(0, 60) + " with " + std::to_string(filter));
            const auto expected = rowsOf(*here, sql, filter);
            EXPECT_EQ(rowsOf(*there, sql, filter), expected);
            if (filter == 0 && sql != kMountedTires) {
                EXPECT_FALSE(expected.empty());
            }
        }
    }
}

// PostgreSQL's own refusals, as the server words them, become the same messages as the embedded database's.
TEST_F(Postgres, TheServersRefusalsReadAsTheEmbeddedOnes) {
    db->exec(fleetdb::pg::schemaDdl());
    db->exec("INSERT INTO \"TRIVO_FRO\".\"CATEGORIA\" VALUES (1, 'Rodoviário')");
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"INSERT INTO \"TRIVO_FRO\".\"CATEGORIA\" VALUES (2, repeat('x', 31))",
         "O valor informado para DESCRICAO (tabela CATEGORIA) é maior que o permitido (no máximo 30 caracteres)."},
        {"INSERT INTO \"TRIVO_FRO\".\"CATEGORIA\" (\"DESCRICAO\") VALUES ('Sem código')",
         "O campo CODIGO_CATEGORIA (tabela CATEGORIA) é obrigatório e não foi informado."},
        {"INSERT INTO \"TRIVO_FRO\".\"CATEGORIA\" VALUES (1, 'Outra')",
         "Registro já existente: a tabela CATEGORIA já tem um registro com os mesmos valores de CODIGO_CATEGORIA."},
        {"SELECT * FROM \"TRIVO_FRO\".\"PNEUS\"", "Tabela ou visão inexistente no banco de dados: TRIVO_FRO.PNEUS."},
    };
    for (const auto& c : cases) EXPECT_EQ(fleetdb::translateError(refusal(c.sql).second), c.message) << c.sql;
    // A value the server cannot read as its column's type is refused before any check names the column: the
    // message names the value, in the words the embedded database's refusal uses.
    EXPECT_EQ(fleetdb::translateError(refusal("INSERT INTO \"TRIVO_FRO\".\"CATEGORIA\" VALUES ('um', 'Texto')").second),
              "O valor informado (um) não é um número válido.");
    // A connection the server ends in the middle of the work.
    server->exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + name + "' AND pid <> pg_backend_pid()");
    EXPECT_EQ(fleetdb::translateError(refusal("SELECT 1").second),
              "Não foi possível comunicar com o banco de dados. Verifique a conexão e tente novamente.");
}

// A fleet put on the server before the server kept the lives' distances, and before TO_CHAR: the first session
// brings its server behaviour up to date and fills the figures, once.
TEST_F(Postgres, AnOlderFleetIsBroughtUpToDateWhenOpened) {
    db->exec(fleetdb::pg::schemaDdl() + fleetdb::pg::serverDdl());
    db->exec(R"SQL(
        DROP INDEX "TRIVO_FRO"."IX_CONTA_CORRENTE_PNEU_SEQUENCIAL_NUMERIC";
        DROP FUNCTION "TRIVO_FRO"."TR_KMHS_VIDAS_PNEU"() CASCADE;
        DROP FUNCTION "TRIVO_FRO"."TR_KMHS_VIDAS_VIAGEM"() CASCADE;
        DROP FUNCTION "TRIVO_FRO"."TR_KMHS_VIDAS_POSICAO"() CASCADE;
        DROP FUNCTION "TRIVO_FRO"."KMHS_VIDAS_VIAGEM"(numeric, timestamp, numeric);
        DROP FUNCTION "TRIVO_FRO"."KMHS_VIDAS_ATUALIZA"(numeric);
        DROP FUNCTION "TRIVO"."ORA_TO_CHAR"(timestamp, text), "TRIVO"."ORA_TO_CHAR"(timestamp),
                      "TRIVO"."ORA_TO_CHAR"(numeric, text), "TRIVO"."ORA_TO_CHAR"(numeric),
                      "TRIVO"."ORA_TO_CHAR"(text, text), "TRIVO"."ORA_TO_CHAR"(text);
        INSERT INTO "TRIVO_FRO"."POSICAO" VALUES (1, 'Dianteiro esquerdo', 'DE', 1, 1);
        INSERT INTO "TRIVO_FRO"."PNEU" ("CODIGO_PNEU", "CODIGO_CATEGORIA", "CODIGO_MEDIDA", "CODIGO_TIPO", "CODIGO_MARCA",
                                        "NR_SERIE", "NR_VIDA_ATUAL", "SULCO_MINIMO", "NOVO_USADO", "CODIGO_LOCALIZACAO")
            VALUES (1, 1, 1, 1, 1, 'S1', 1, 3, 'N', 1);
        INSERT INTO "TRIVO_FRO"."PNEUS_VIDAS" ("CODIGO_PNEU", "NR_VIDA", "DATA_AQUIS_RECONS") VALUES (1, 1, '2024-01-01');
        INSERT INTO "TRIVO_FRO"."CONTA_CORRENTE_PNEU" ("DATA_MOVIMENTO", "TIPO_MOVIMENTO", "CODIGO_PNEU", "CODIGO_EQUIPAMENTO",
                                                       "CODIGO_POSICAO") VALUES ('2024-02-01 08:00:00', 'M', 1, 10, 1);
        INSERT INTO "TRIVO_FRO"."LANCAMENTO_DESPESA" VALUES (10, '2024-03-01 10:00:00', 1000, 1500);
    )SQL");
    const char* figure = "SELECT \"KMHS_ACUMULADO\" FROM \"TRIVO_FRO\".\"PNEUS_VIDAS\"";
    ASSERT_EQ(one(figure), "-");
    auto session = fleetdb::pg::openSession(database->connect());
    EXPECT_EQ(one(figure), "500");
    auto q = session->prepare("SELECT TO_CHAR(DATE '2024-01-31', 'DD/MM/YYYY') FROM DUAL");
    ASSERT_TRUE(q->step());
    EXPECT_EQ(q->text(0), "31/01/2024");
    // From here the server keeps the figure; a second session finds the fleet up to date.
    db->exec("INSERT INTO \"TRIVO_FRO\".\"LANCAMENTO_DESPESA\" VALUES (10, '2024-04-01 10:00:00', 1500, 1600)");
    EXPECT_EQ(one(figure), "600");
    EXPECT_FALSE(fleetdb::pg::upgradeFleet(*db));
    // And the index the history card's dismountings are found by, built valid.
    EXPECT_EQ(one("SELECT indisvalid FROM pg_index WHERE indexrelid = to_regclass("
                  "'\"TRIVO_FRO\".\"IX_CONTA_CORRENTE_PNEU_SEQUENCIAL_NUMERIC\"')"),
              "t");
}
