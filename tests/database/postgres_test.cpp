// The fleet's schema on a PostgreSQL server, made from the one table description: each test gets a database of
// its own on the server that FROTA_PG_URI names (scripts/test.sh starts a throwaway one), dropped afterwards.
#include "fleetdb/postgres.hpp"
#include "fleetdb/schema.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>

using fleetdb::pg::Connection;

namespace {

class Postgres : public ::testing::Test {
protected:
    std::string uri, name;
    std::unique_ptr<Connection> server, db;

    void SetUp() override {
        const char* given = std::getenv("FROTA_PG_URI");
        if (!given || !*given) GTEST_SKIP() << "FROTA_PG_URI names no PostgreSQL server (scripts/test.sh starts one)";
        uri = given;
        static int count = 0;
        name = "frota_test_" + std::to_string(::getpid()) + "_" + std::to_string(++count);
        server = std::make_unique<Connection>(uri);
        server->exec("CREATE DATABASE " + name);
        db = std::make_unique<Connection>(uri, name);
    }
    void TearDown() override {
        db.reset();
        if (server) server->exec("DROP DATABASE IF EXISTS " + name);
    }
    std::string one(const std::string& sql, const std::vector<std::optional<std::string>>& params = {}) {
        auto rows = db->query(sql, params);
        return rows.empty() || rows[0].empty() || !rows[0][0] ? std::string("-") : *rows[0][0];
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
