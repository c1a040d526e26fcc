// The movement screen on a PostgreSQL fleet whose server restarts under it (a cluster of the test's own) or ends
// its session in the middle of a movement: the screen reads and writes on once the server is back, without the
// user doing anything but the next movement.
#include <testing/cluster.hpp>
#include <testing/connected.hpp>
#include <testing/scripted.hpp>

#include <fleetdb/database.hpp>
#include <fleetdb/server.hpp>
#include <framework/dialogs.hpp>
#include <movement/Tf_Conta_Corrente_Pneu.hpp>
#include <movement/Tf_Movimentacao_Pneus.hpp>

#include <QCheckBox>
#include <QToolButton>

namespace {

// Tires 1 and 2 mounted on equipment 10, at positions 1 and 2.
class ScreenOnARestartedServer : public testing_engine::EitherFixture {
protected:
    std::unique_ptr<testing_fleet::OwnCluster> cluster;
    std::unique_ptr<testing_fleet::ScopedEnvironment> onCluster;
    testing_windows::ScriptedDialogs scripted;
    testing_windows::CollectedErrors collected;
    std::unique_ptr<movement::Tf_Movimentacao_Pneus> screen;

    testing_fleet::Backend backend() const override { return testing_fleet::Backend::Server; }
    void SetUp() override {
        if (!testing_fleet::serverUri()) GTEST_SKIP() << testing_fleet::kNoServer;
        cluster = std::make_unique<testing_fleet::OwnCluster>(FROTA_PG_CLUSTER_SCRIPT);
        ASSERT_TRUE(cluster->running()) << cluster->error();
        onCluster = std::make_unique<testing_fleet::ScopedEnvironment>("FROTA_PG_URI", cluster->uri());
        EitherFixture::SetUp();
        if (IsSkipped()) return;
        for (int t : {1, 2}) {
            addTire(t);
            addLife(t, 1, "2024-01-01 00:00:00");
            move(t, "M", "2024-02-01 08:00:00", t);
        }
        useFleet();
        screen = std::make_unique<movement::Tf_Movimentacao_Pneus>();
        ASSERT_TRUE(testing_windows::showActive(*screen));
    }
    void TearDown() override {
        screen.reset();
        EitherFixture::TearDown();
        onCluster.reset();
        cluster.reset();
    }
    // The user dismounts the mounted tire `tire` through the current account.
    void dismount(int tire) {
        ASSERT_TRUE(screen->Q_Pneu_Montado.locate("CODIGO_PNEU", {tire}));
        screen->Movimento.GradeAtual = 1;
        scripted.service->onModal = [](QDialog& w) {
            auto& account = static_cast<movement::Tf_Conta_Corrente_Pneu&>(w);
            account.CheckBox2->click();
            account.B_Sair->click();
            return int(framework::mrOk);
        };
        screen->SpeedButton1->click();
    }
    std::string onPosition(int tire) {
        return value("SELECT COUNT(*) FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = " + std::to_string(tire));
    }
};

// Restarted between two movements, as an administrator does ("fast") and as a crash does ("immediate"): each next
// movement goes through, told nothing, and the screen's lists show it.
TEST_F(ScreenOnARestartedServer, TheNextMovementAfterARestartGoesThrough) {
    ASSERT_TRUE(cluster->restart("fast"));
    dismount(1);
    EXPECT_EQ(collected.messages.join("\n").toStdString(), "");
    EXPECT_EQ(onPosition(1), "0");
    ASSERT_TRUE(cluster->restart("immediate"));
    dismount(2);
    EXPECT_EQ(collected.messages.join("\n").toStdString(), "");
    EXPECT_EQ(onPosition(2), "0");
    EXPECT_TRUE(screen->Q_Pneu_Montado.isEmpty());
    expectConsistent();
}

// The connection lost in the middle of a movement, after its first write (the server ends the session there): the
// user is told once that the database could not be reached and nothing of the movement is written; the same
// movement, done again, goes through on a connection made anew.
TEST_F(ScreenOnARestartedServer, AMovementCutMidwayIsToldOnceAndTheNextGoesThrough) {
    auto other = another();
    fleetdb::setSetting(*other, fleetdb::setting::kConnectionLoss, "CONTA_CORRENTE_PNEU:INSERT");
    dismount(1);
    fleetdb::setSetting(*other, fleetdb::setting::kConnectionLoss, std::nullopt);
    ASSERT_EQ(collected.messages.size(), 1);
    EXPECT_EQ(fleetdb::translateError(collected.messages[0].toStdString()),
              "Não foi possível comunicar com o banco de dados. Verifique a conexão e tente novamente.");
    EXPECT_EQ(onPosition(1), "1");
    dismount(1);
    EXPECT_EQ(collected.messages.size(), 1);
    EXPECT_EQ(onPosition(1), "0");
    expectConsistent();
}

} // namespace
