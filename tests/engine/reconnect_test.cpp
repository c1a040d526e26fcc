// The engine on a PostgreSQL server that restarts under it (a cluster of the test's own): a list whose connection
// was lost tells it once and reads on; a unit cut by the loss writes nothing; the next unit connects again.
#include <testing/cluster.hpp>
#include <testing/connected.hpp>

#include <engine/dataset.hpp>
#include <engine/oneoff.hpp>
#include <fleetdb/server.hpp>

#include <gtest/gtest.h>

#include <memory>

using testing_fleet::OwnCluster;
using testing_fleet::ScopedEnvironment;

namespace {

constexpr const char* kUnreachable = "Não foi possível comunicar com o banco de dados. Verifique a conexão e tente novamente.";
constexpr int kTires = 300;

class RestartedServer : public testing_engine::EitherFixture {
protected:
    std::unique_ptr<OwnCluster> cluster;
    std::unique_ptr<ScopedEnvironment> onCluster;

    testing_fleet::Backend backend() const override { return testing_fleet::Backend::Server; }
    void SetUp() override {
        EitherFixture::SetUp();
        if (IsSkipped()) return;
        cluster = std::make_unique<OwnCluster>(FROTA_PG_CLUSTER_SCRIPT);
        ASSERT_TRUE(cluster->running()) << cluster->error();
        onCluster = std::make_unique<ScopedEnvironment>("FROTA_PG_URI", cluster->uri());
        for (int t = 1; t <= kTires; ++t) addTire(t);
        useFleet();
    }
    void TearDown() override {
        EitherFixture::TearDown();
        onCluster.reset();
        cluster.reset();
    }

    // Reads the list to its end; the failures met on the way, as the user reads them.
    static std::vector<std::string> readToTheEnd(engine::Query& list) {
        std::vector<std::string> failures;
        for (int guard = 0; guard < kTires && !list.allFetched(); ++guard) {
            try {
                list.fetchMore(50);
            } catch (const std::exception& e) {
                failures.push_back(fleetdb::translateError(e.what()));
            }
        }
        return failures;
    }
    static void expectEveryTireOnce(engine::Query& list) {
        ASSERT_EQ(list.fetchedCount(), kTires);
        int expected = 1;
        for (list.first(); !list.eof(); list.next()) EXPECT_EQ(list.fieldByName("CODIGO_PNEU")->asInteger(), expected++);
    }
};

} // namespace

// Restarted while the list read through its cursor: the read after it fails once, with the module's message for
// an unreachable database; the next reads connect again, declare the cursor anew past the rows shown, and give
// every tire once.
TEST_F(RestartedServer, AListCutByARestartTellsItOnceAndReadsOn) {
    for (const char* mode : {"fast", "immediate"}) {
        SCOPED_TRACE(mode);
        engine::Query list;
        list.setSql("select codigo_pneu from trivo_fro.pneu order by codigo_pneu");
        list.open();
        list.fetchMore(60); // past the first batch: the rest comes through a cursor
        ASSERT_FALSE(list.allFetched());
        ASSERT_TRUE(cluster->restart(mode));
        EXPECT_EQ(readToTheEnd(list), std::vector<std::string>{kUnreachable});
        expectEveryTireOnce(list);
    }
}

// Restarted once the user's action was over (the list let go of its statement): the list reads on without a word.
TEST_F(RestartedServer, AListLetGoBeforeARestartReadsOnUntold) {
    engine::Query list;
    list.setSql("select codigo_pneu from trivo_fro.pneu order by codigo_pneu");
    list.open();
    list.fetchMore(60);
    connection->suspendReading();
    ASSERT_TRUE(cluster->restart("fast"));
    EXPECT_EQ(readToTheEnd(list), std::vector<std::string>{});
    expectEveryTireOnce(list);
}

// A unit cut by a restart writes nothing, and nothing after the loss runs on a new connection; the unit after it
// connects again and goes through.
TEST_F(RestartedServer, AUnitCutByARestartWritesNothingAndTheNextGoesThrough) {
    const QString update = "update trivo_fro.pneu set nr_serie = :serie where codigo_pneu = 1";
    try {
        engine::Connection::Transaction unit(*connection);
        engine::executeSql(update, {{"serie", "CORTADA"}});
        ASSERT_TRUE(cluster->restart("fast"));
        EXPECT_THROW(engine::executeSql(update, {{"serie", "DEPOIS"}}), std::exception);
        EXPECT_THROW(
            {
                engine::Connection::Transaction nested(*connection);
                engine::executeSql(update, {{"serie", "ANINHADA"}});
                nested.commit();
            },
            std::exception);
        unit.commit();
        ADD_FAILURE() << "committed";
    } catch (const std::exception& e) {
        EXPECT_EQ(fleetdb::translateError(e.what()), kUnreachable) << e.what();
    }
    EXPECT_EQ(value("SELECT NR_SERIE FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 1"), "SER1");
    {
        engine::Connection::Transaction unit(*connection);
        engine::executeSql(update, {{"serie", "SEGUINTE"}});
        unit.commit();
    }
    ASSERT_TRUE(cluster->restart("immediate"));
    {
        engine::Connection::Transaction unit(*connection);
        engine::executeSql("update trivo_fro.pneu set nr_vida_atual = 2 where codigo_pneu = 1");
        unit.commit();
    }
    EXPECT_EQ(value("SELECT NR_SERIE, NR_VIDA_ATUAL FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 1"), "SEGUINTE|2");
}
