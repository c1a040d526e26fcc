#include "oracle.hpp"

#include <testing/server.hpp>

#include "fleetdb/server.hpp"
#include "fleetdb/tools.hpp"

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

// Tire 1 of the fixture above, written through one session on either database: each life's stored
// KMHS_ACUMULADO, which the history card's lives page shows, follows every write that changes what
// Kmhs_Vida_Pneu gives for it.
class LifeFigures : public OnEitherDatabase<RoutinesTest> {
protected:
    void SetUp() override {
        OnEitherDatabase::SetUp();
        if (!IsSkipped()) useFleet();
    }
    void write(const std::string& statement) { session->prepare(statement)->execute(); }
    std::string joined(const std::string& query) {
        std::string out;
        for (const auto& row : oracleRows(*session, query)) out += (out.empty() ? "" : " ") + row;
        return out;
    }
    // Each life of tire 1 as "life:figure": stored, and as the routine gives it.
    std::string stored() {
        return joined("SELECT NR_VIDA || ':' || NVL(KMHS_ACUMULADO || '', '-') FROM TRIVO_FRO.PNEUS_VIDAS "
                      "WHERE CODIGO_PNEU = 1 ORDER BY NR_VIDA");
    }
    std::string computed() {
        return joined("SELECT NR_VIDA || ':' || NVL(TRIVO_FRO.Kmhs_Vida_Pneu(CODIGO_PNEU, NR_VIDA) || '', '-') "
                      "FROM TRIVO_FRO.PNEUS_VIDAS WHERE CODIGO_PNEU = 1 ORDER BY NR_VIDA");
    }
    // What the check says of tire 1 (the fixture's other tires are written to try the routines, not a whole fleet).
    std::vector<std::string> problems() {
        std::vector<std::string> texts;
        for (const auto& p : fleetdb::checkConsistency(*session))
            if (p.tire == 1) texts.push_back(std::to_string(p.tire) + ": " + p.text);
        return texts;
    }
};

TEST_P(LifeFigures, FollowEveryWriteThatChangesThem) {
    ASSERT_EQ(stored(), "1:300 2:900");
    const std::string lastMount = "(SELECT MAX(SEQUENCIAL) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE TIPO_MOVIMENTO = 'M')";
    struct Step {
        const char* what;
        std::string statement;
        const char* figures;
    };
    const Step steps[] = {
        {"a trip dated after now, not run yet",
         "INSERT INTO TRIVO_FRO.LANCAMENTO_DESPESA VALUES (10, DATE '2999-01-01', 1000, 1700)", "1:300 2:900"},
        {"and deleted", "DELETE FROM TRIVO_FRO.LANCAMENTO_DESPESA WHERE DATA_VIAGEM = DATE '2999-01-01'", "1:300 2:900"},
        {"a trip", "INSERT INTO TRIVO_FRO.LANCAMENTO_DESPESA VALUES (10, TO_DATE('01/08/2024', 'DD/MM/YYYY'), 1000, 2000)",
         "1:300 2:1900"},
        {"a trip with half kilometres", "INSERT INTO TRIVO_FRO.LANCAMENTO_DESPESA VALUES (10, DATE '2024-08-02', 0.25, 1.5)",
         "1:300 2:1901.25"},
        {"and deleted", "DELETE FROM TRIVO_FRO.LANCAMENTO_DESPESA WHERE DATA_VIAGEM = DATE '2024-08-02'", "1:300 2:1900"},
        {"a trip's distance corrected",
         "UPDATE TRIVO_FRO.LANCAMENTO_DESPESA SET KM_FINAL = 1500 WHERE DATA_VIAGEM = DATE '2024-08-01'", "1:300 2:1400"},
        {"a trip moved to another equipment",
         "UPDATE TRIVO_FRO.LANCAMENTO_DESPESA SET CODIGO_EQUIPAMENTO = 11 WHERE DATA_VIAGEM = DATE '2024-08-01'",
         "1:300 2:900"},
        {"a trip deleted", "DELETE FROM TRIVO_FRO.LANCAMENTO_DESPESA WHERE KM_FINAL - KM_INICIAL = 100", "1:200 2:900"},
        {"a dismounting",
         "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (DATA_MOVIMENTO, TIPO_MOVIMENTO, CODIGO_PNEU, CODIGO_EQUIPAMENTO, "
         "CODIGO_POSICAO) VALUES (TO_DATE('01/06/2024', 'DD/MM/YYYY'), 'D', 1, 10, 1)",
         "1:200 2:400"},
        {"the tire off its position", "DELETE FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = 1", "1:200 2:400"},
        {"a life begun by a return, without a figure",
         "INSERT INTO TRIVO_FRO.PNEUS_VIDAS (CODIGO_PNEU, NR_VIDA, DATA_AQUIS_RECONS) VALUES (1, 3, DATE '2024-06-15')",
         "1:200 2:400 3:0"},
        {"a mounting in the new life",
         "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (DATA_MOVIMENTO, TIPO_MOVIMENTO, CODIGO_PNEU, CODIGO_EQUIPAMENTO, "
         "CODIGO_POSICAO) VALUES (TO_DATE('20/06/2024', 'DD/MM/YYYY'), 'M', 1, 10, 1)",
         "1:200 2:400 3:500"},
        {"the mounting's date corrected past the trip",
         "UPDATE TRIVO_FRO.CONTA_CORRENTE_PNEU SET DATA_MOVIMENTO = TO_DATE('02/07/2024', 'DD/MM/YYYY') WHERE SEQUENCIAL = " +
             lastMount,
         "1:200 2:400 3:0"},
        {"a life's start moved before an earlier mounting",
         "UPDATE TRIVO_FRO.PNEUS_VIDAS SET DATA_AQUIS_RECONS = DATE '2024-04-05' WHERE CODIGO_PNEU = 1 AND NR_VIDA = 3",
         "1:200 2:0 3:400"},
        {"the position no longer counts distance", "UPDATE TRIVO_FRO.POSICAO SET ATUALIZA_KM = 0 WHERE CODIGO_POSICAO = 1",
         "1:0 2:0 3:0"},
        {"and counts it again", "UPDATE TRIVO_FRO.POSICAO SET ATUALIZA_KM = 1 WHERE CODIGO_POSICAO = 1", "1:200 2:0 3:400"},
        {"a movement deleted",
         "DELETE FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE SEQUENCIAL = " + std::to_string(secondMount), "1:200 2:0 3:0"},
        {"a life deleted", "DELETE FROM TRIVO_FRO.PNEUS_VIDAS WHERE CODIGO_PNEU = 1 AND NR_VIDA = 3", "1:200 2:0"},
    };
    for (const Step& s : steps) {
        write(s.statement);
        EXPECT_EQ(stored(), s.figures) << s.what;
        EXPECT_EQ(computed(), s.figures) << s.what;
    }
}

// The check reports a life whose stored figure is not the routine's, and a tire's movement dated before the
// movement before it, as the correction itself refuses it: a day typed without its time is that day's midnight.
TEST_P(LifeFigures, TheCheckReportsDriftedFiguresAndOverlappingMovements) {
    EXPECT_EQ(problems(), std::vector<std::string>{});
    write("UPDATE TRIVO_FRO.PNEUS_VIDAS SET KMHS_ACUMULADO = 12345 WHERE CODIGO_PNEU = 1 AND NR_VIDA = 1");
    EXPECT_EQ(problems(), std::vector<std::string>{"1: life 1 stores 12345 as its distance but has run 300"});
    write("UPDATE TRIVO_FRO.PNEUS_VIDAS SET KMHS_ACUMULADO = NULL WHERE CODIGO_PNEU = 1 AND NR_VIDA = 1");
    EXPECT_EQ(problems(), std::vector<std::string>{"1: life 1 stores nothing as its distance but has run 300"});
    write("UPDATE TRIVO_FRO.PNEUS_VIDAS SET KMHS_ACUMULADO = 300 WHERE CODIGO_PNEU = 1 AND NR_VIDA = 1");

    const std::string overlap = "1: movement " + std::to_string(secondMount) +
                                " (M on %s) is dated before the movement before it, " + std::to_string(firstDismount) +
                                " (D on 2024-02-20 17:00:00)";
    const struct {
        const char* date;
        bool reported;
    } corrections[] = {
        {"2024-02-01 00:00:00", true},  // weeks before the dismounting
        {"2024-02-20 09:00:00", true},  // the same day, at a time before it
        {"2024-02-20 00:00:00", true},  // the day of the dismounting, typed without its time
        {"2024-02-20 17:00:00", false}, // the dismounting's own moment: no time in two places
        {"2024-02-21 00:00:00", false},
    };
    for (const auto& c : corrections) {
        write(std::string("UPDATE TRIVO_FRO.CONTA_CORRENTE_PNEU SET DATA_MOVIMENTO = TO_DATE('") + c.date +
              "', 'YYYY-MM-DD HH24:MI:SS') WHERE SEQUENCIAL = " + std::to_string(secondMount));
        std::vector<std::string> expected;
        if (c.reported) {
            expected.push_back(overlap);
            expected.back().replace(expected.back().find("%s"), 2, c.date);
        }
        EXPECT_EQ(problems(), expected) << c.date;
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, LifeFigures, ::testing::Values(Backend::Embedded, Backend::Server), backendName);
