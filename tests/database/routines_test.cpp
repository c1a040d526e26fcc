#include <testing/fleet.hpp>

#include "fleetdb/server.hpp"

#include <chrono>

using namespace testing_fleet;

// Tire 1: life 1 from Dec 2023, life 2 from Apr 2024. Mounted Jan..Feb 2024 (trips of 100 + 200 km in that
// span), dismounted, retreaded, mounted again in Apr 2024 and still mounted (trips of 400 + 500 km since).
// Tire 2: no life record, mounted once at the spare position, which does not count distance.
// Tire 3: scrapped, refused by the retreader in its current (second) life.
class RoutinesTest : public FleetFixture {
protected:
    int64_t firstMount = 0, firstDismount = 0, secondMount = 0;

    void SetUp() override {
        FleetFixture::SetUp();
        sql(db, "INSERT INTO TRIVO_FRO.POSICAO VALUES (3, 'Traseiro', 'TR', 2, 1)");
        addTire(1, 2, "SER1");
        addLife(1, 1, "2023-12-01 00:00:00");
        addLife(1, 2, "2024-04-01 00:00:00");
        trip("2023-12-20 10:00:00", 50); // before the mounting: not the tire's
        trip("2024-01-05 10:00:00", 100);
        trip("2024-02-10 10:00:00", 200);
        trip("2024-03-15 10:00:00", 300); // the tire was in the retreader
        trip("2024-05-01 10:00:00", 400);
        trip("2024-07-01 10:00:00", 500);
        firstMount = move(1, "M", "2024-01-01 08:00:00");
        firstDismount = move(1, "D", "2024-02-20 17:00:00");
        sql(db, "DELETE FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = 1");
        secondMount = move(1, "M", "2024-04-10 08:00:00");

        addTire(2, 1, "SER2");
        move(2, "M", "2024-01-01 08:00:00", 2);
        move(2, "D", "2024-03-01 08:00:00", 2);

        addTire(3, 2, "SER3");
        addLife(3, 1, "2022-01-01 00:00:00");
        addLife(3, 2, "2023-01-01 00:00:00");
        sql(db, "UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '2024-02-01 00:00:00', CODIGO_SUCATEAMENTO = 1, "
                "CODIGO_LOCALIZACAO = 2, DATA_RECUSA = '2024-01-20 00:00:00' WHERE CODIGO_PNEU = 3");
    }

    struct Case {
        const char* routine;
        const char* args;
        std::optional<std::string> expected;
    };

    std::optional<std::string> call(const std::string& routine, const std::string& args) {
        return scalar(db, "SELECT " + fleetdb::routineSqlName(routine) + "(" + args + ")");
    }
};

TEST_F(RoutinesTest, DistanceRunPerLifeAndOverAllLives) {
    const Case cases[] = {
        {"TRIVO_FRO.Kmhs_Vida_Pneu", "1, 1", "300"},
        {"TRIVO_FRO.Kmhs_Vida_Pneu", "1, 2", "900"}, // still mounted: counted up to now
        {"TRIVO_FRO.Kmhs_Vida_Pneu", "1, 0", "0"},   // before the first life: nothing run
        {"TRIVO_FRO.Kmhs_Vida_Pneu", "1, 3", std::nullopt},
        {"TRIVO_FRO.Kmhs_Vida_Pneu", "1.0, 2.0", "900"},
        {"TRIVO_FRO.Kmhs_Vida_Pneu", "1, NULL", std::nullopt},
        {"TRIVO_FRO.Kmhs_Acumulados_Pneus", "1", "1200"},
        {"TRIVO_FRO.Kmhs_Vida_Pneu", "2, 1", std::nullopt}, // no life record
        {"TRIVO_FRO.Kmhs_Acumulados_Pneus", "2", "0"},      // spare position counts no distance
        {"TRIVO_FRO.Kmhs_Vida_Pneu", "3, 1", "0"},
        {"TRIVO_FRO.Kmhs_Acumulados_Pneus", "3", "0"},
        {"TRIVO_FRO.Kmhs_Acumulados_Pneus", "99", std::nullopt},
        {"TRIVO_FRO.Kmhs_Vida_Pneu", "99, 1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(call(c.routine, c.args), c.expected) << c.routine << "(" << c.args << ")";
}

TEST_F(RoutinesTest, DistanceFollowsNewTripsAndCorrectedMovements) {
    ASSERT_EQ(call("TRIVO_FRO.Kmhs_Acumulados_Pneus", "1"), "1200");
    trip("2024-08-01 10:00:00", 1000);
    EXPECT_EQ(call("TRIVO_FRO.Kmhs_Acumulados_Pneus", "1"), "2200");
    EXPECT_EQ(call("TRIVO_FRO.Kmhs_Vida_Pneu", "1, 2"), "1900");
    // Moving the first mounting to the spare position takes its 300 km away.
    sql(db, "UPDATE TRIVO_FRO.CONTA_CORRENTE_PNEU SET CODIGO_POSICAO = 2 WHERE SEQUENCIAL = " +
                std::to_string(firstMount));
    EXPECT_EQ(call("TRIVO_FRO.Kmhs_Vida_Pneu", "1, 1"), "0");
    EXPECT_EQ(call("TRIVO_FRO.Kmhs_Acumulados_Pneus", "1"), "1900");
}

TEST_F(RoutinesTest, DistanceOfEachRowInOneListQuery) {
    // Lists call the routines for row after row in one statement; each row must get its own tire's figures.
    fleetdb::Statement q(db, "SELECT CODIGO_PNEU, " + fleetdb::routineSqlName("TRIVO_FRO.Kmhs_Acumulados_Pneus") +
                                 "(CODIGO_PNEU), " + fleetdb::routineSqlName("TRIVO_FRO.Kmhs_Vida_Pneu") +
                                 "(CODIGO_PNEU, NR_VIDA_ATUAL) FROM TRIVO_FRO.PNEU ORDER BY CODIGO_PNEU");
    std::vector<std::string> rows;
    while (q.step()) rows.push_back(q.text(0) + ":" + q.text(1) + ":" + q.text(2));
    EXPECT_EQ(rows, (std::vector<std::string>{"1:1200:900", "2:0:", "3:0:0"}));
}

TEST_F(RoutinesTest, DismountingThatEndedEachMounting) {
    EXPECT_EQ(call("TRIVO_FRO.DESMONTAGEM_PNEU", std::to_string(firstMount)), std::to_string(firstDismount));
    EXPECT_EQ(call("TRIVO_FRO.DESMONTAGEM_PNEU", std::to_string(secondMount)), std::nullopt); // still mounted
    EXPECT_EQ(call("TRIVO_FRO.DESMONTAGEM_PNEU", std::to_string(firstDismount)), std::nullopt); // not a mounting
    EXPECT_EQ(call("TRIVO_FRO.DESMONTAGEM_PNEU", "12345"), std::nullopt);
}

TEST_F(RoutinesTest, SituationsOfTiresAndLives) {
    const Case cases[] = {
        {"TRIVO_FRO.Situacao_Pneu", "1", "0"},
        {"TRIVO_FRO.Situacao_Pneu", "3", "1"},
        {"TRIVO_FRO.Situacao_Pneu", "99", std::nullopt},
        {"TRIVO_FRO.Situacao_Vida_Pneu", "1, 1", "1"}, // closed
        {"TRIVO_FRO.Situacao_Vida_Pneu", "1, 2", "0"}, // active
        {"TRIVO_FRO.Situacao_Vida_Pneu", "3, 1", "1"},
        {"TRIVO_FRO.Situacao_Vida_Pneu", "3, 2", "2"}, // refused in its current life
        {"TRIVO_FRO.Situacao_Vida_Pneu", "2, 1", std::nullopt}, // no life record
        {"TRIVO_FRO.Situacao_Vida_Pneu", "1, 5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(call(c.routine, c.args), c.expected) << c.routine << "(" << c.args << ")";
}

TEST_F(RoutinesTest, Descriptions) {
    EXPECT_EQ(call("TRIVO_FRO.Descricao_Pneu", "1"), "SER1 MICHELIN 295/80R22.5 LISO");
    EXPECT_EQ(call("TRIVO_FRO.Descricao_equipamento", "10"), "ABC1D23 VOLVO FH 540");
    sql(db, "UPDATE TRIVO_FRO.PNEU SET NR_SERIE = NULL, CODIGO_TIPO = 77 WHERE CODIGO_PNEU = 1");
    EXPECT_EQ(call("TRIVO_FRO.Descricao_Pneu", "1"), "MICHELIN 295/80R22.5");
    EXPECT_EQ(call("TRIVO_FRO.Descricao_Pneu", "99"), std::nullopt);
    EXPECT_EQ(call("TRIVO_FRO.Descricao_equipamento", "99"), std::nullopt);
}

TEST_F(RoutinesTest, ServerClockCarriesTheConfiguredOffset) {
    using namespace std::chrono;
    auto serverClock = [&] {
        auto text = scalar(db, std::string("SELECT ") + fleetdb::kSysdateFunction + "()");
        auto t = fleetdb::parseDateTime(text.value_or(""));
        EXPECT_TRUE(t.has_value()) << text.value_or("NULL");
        return t.value_or(system_clock::time_point{});
    };
    EXPECT_LE(abs(duration_cast<seconds>(serverClock() - system_clock::now()).count()), 2);
    fleetdb::setSetting(db, fleetdb::setting::kClockOffset, "10800");
    EXPECT_LE(abs(duration_cast<seconds>(serverClock() - (system_clock::now() + hours(3))).count()), 2);
    fleetdb::setSetting(db, fleetdb::setting::kClockOffset, "-10801");
    EXPECT_LE(abs(duration_cast<seconds>(serverClock() - (system_clock::now() - seconds(10801))).count()), 2);
    EXPECT_EQ(scalar(db, std::string("SELECT ") + fleetdb::kUidFunction + "()"), "1");
}
