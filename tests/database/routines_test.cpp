/*
 * Checks the fleet's SQL routines and the consistency check that relies on them, on small fleets
 * built for each test. RoutinesTest's SetUp records tire 1's trips and movements so each life has
 * a known distance; the plain tests call each routine through call() and compare its scalar.
 * LifeFigures replays that fixture through one session per backend and checks the stored
 * KMHS_ACUMULADO after every write. LifeDistances, SeededLifeDistances and MovementRules first
 * build data on the embedded fleet and then call useFleet(). They compare checkConsistency's texts
 * with SQL that applies the same rule, and sort both lists so row order does not matter.
 */
#include "oracle.hpp"

#include <testing/server.hpp>

#include "fleetdb/server.hpp"
#include "fleetdb/tools.hpp"

#include <algorithm>
#include <chrono>
#include <functional>

using namespace testing_fleet;

// Tire 1: life 1 from Dec 2023, life 2 from Apr 2024. Mounted Jan..Feb 2024 (trips of 100 + 200 km in that
// span), dismounted, retreaded, mounted again in Apr 2024 and still mounted (trips of 400 + 500 km since).
// Tire 2: no life record, mounted once at the spare position, which does not count distance.
// Tire 3: scrapped, refused by the retreader in its current (second) life.
class RoutinesTest : public FleetFixture {
protected:
    // The SEQUENCIAL of three of tire 1's movements, kept so that tests can point at those rows:
    // the first mounting, its dismounting, and the second mounting, which is still open.
    int64_t firstMount = 0, firstDismount = 0, secondMount = 0;

    void SetUp() override {
        FleetFixture::SetUp();
        sql(db, "INSERT INTO TRIVO_FRO.POSICAO VALUES (3, 'Traseiro', 'TR', 2, 1)");
        addTire(1, 2, "SER1");
        addLife(1, 1, "2023-12-01 00:00:00");
        addLife(1, 2, "2024-04-01 00:00:00");
        // Trips are recorded per date, and tire 1 gets only those that fall inside one of its
        // mountings. So of the six trips, life 1 gets 100 + 200 = 300 and life 2 gets 400 + 500 =
        // 900, which makes 1200 over all lives.
        trip("2023-12-20 10:00:00", 50); // before the mounting: not the tire's
        trip("2024-01-05 10:00:00", 100);
        trip("2024-02-10 10:00:00", 200);
        trip("2024-03-15 10:00:00", 300); // the tire was in the retreader
        trip("2024-05-01 10:00:00", 400);
        trip("2024-07-01 10:00:00", 500);
        // move() yields the movement's SEQUENCIAL. The tests use it in WHERE SEQUENCIAL = clauses
        // and compare it with DESMONTAGEM_PNEU's result.
        firstMount = move(1, "M", "2024-01-01 08:00:00");
        firstDismount = move(1, "D", "2024-02-20 17:00:00");
        // Removes the tire-on-position row that the first mounting left. Without this, the
        // mounting below would find the position still held and be refused.
        sql(db, "DELETE FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = 1");
        secondMount = move(1, "M", "2024-04-10 08:00:00");

        addTire(2, 1, "SER2");
        // With no PNEUS_VIDAS row, tire 2 gives NULL from Kmhs_Vida_Pneu but 0 from
        // Kmhs_Acumulados_Pneus.
        move(2, "M", "2024-01-01 08:00:00", 2);
        move(2, "D", "2024-03-01 08:00:00", 2);

        addTire(3, 2, "SER3");
        addLife(3, 1, "2022-01-01 00:00:00");
        addLife(3, 2, "2023-01-01 00:00:00");
        // The refusal date falls after life 2's start on 2023-01-01, which is what makes
        // Situacao_Vida_Pneu(3, 2) give 2 and Situacao_Pneu(3) give 1.
        sql(db, "UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '2024-02-01 00:00:00', CODIGO_SUCATEAMENTO = 1, "
                "CODIGO_LOCALIZACAO = 2, DATA_RECUSA = '2024-01-20 00:00:00' WHERE CODIGO_PNEU = 3");
    }

    // One routine call and its expected scalar; nullopt stands for a NULL result.
    struct Case {
        const char* routine;
        const char* args;
        std::optional<std::string> expected;
    };

    // Turns the routine's name into its SQL name with routineSqlName and selects the call as a
    // single scalar; a NULL result comes back as nullopt.
    std::optional<std::string> call(const std::string& routine, const std::string& args) {
        return scalar(db, "SELECT " + fleetdb::routineSqlName(routine) + "(" + args + ")");
    }
};

TEST_F(RoutinesTest, DistanceRunPerLifeAndOverAllLives) {
    // Worked case: life 1 runs from the 2024-01-01 mounting to the 2024-02-20 dismounting. That
    // span takes the 100 and 200 trips and leaves out the 50 before it and the 300 after it.
    // Arguments written as 1.0 and 2.0 must give the same 900 as the integer call.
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
    // Each case is streamed with its arguments so that a failure names the call.
    for (const auto& c : cases) EXPECT_EQ(call(c.routine, c.args), c.expected) << c.routine << "(" << c.args << ")";
}

TEST_F(RoutinesTest, DistanceFollowsNewTripsAndCorrectedMovements) {
    ASSERT_EQ(call("TRIVO_FRO.Kmhs_Acumulados_Pneus", "1"), "1200");
    trip("2024-08-01 10:00:00", 1000);
    // 1200 + 1000 = 2200: the new trip falls inside the second mounting, which is still open, so
    // only life 2 grows, to 900 + 1000 = 1900.
    EXPECT_EQ(call("TRIVO_FRO.Kmhs_Acumulados_Pneus", "1"), "2200");
    EXPECT_EQ(call("TRIVO_FRO.Kmhs_Vida_Pneu", "1, 2"), "1900");
    // Moving the first mounting to the spare position takes its 300 km away.
    sql(db, "UPDATE TRIVO_FRO.CONTA_CORRENTE_PNEU SET CODIGO_POSICAO = 2 WHERE SEQUENCIAL = " +
                std::to_string(firstMount));
    // Position 2 counts no distance, so life 1 drops to 0 and the total drops to 900 + 1000 =
    // 1900.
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
    // Tire 2 has no life record, so its third cell is NULL and prints empty, while its total is 0.
    EXPECT_EQ(rows, (std::vector<std::string>{"1:1200:900", "2:0:", "3:0:0"}));
}

TEST_F(RoutinesTest, DismountingThatEndedEachMounting) {
    // Given a mounting's SEQUENCIAL, DESMONTAGEM_PNEU returns the SEQUENCIAL of the dismounting
    // that ended it. Any other argument gives NULL.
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
    // The description stays non-NULL after its serial is cleared and its type code is changed: it
    // loses its first and last words and keeps the rest.
    sql(db, "UPDATE TRIVO_FRO.PNEU SET NR_SERIE = NULL, CODIGO_TIPO = 77 WHERE CODIGO_PNEU = 1");
    EXPECT_EQ(call("TRIVO_FRO.Descricao_Pneu", "1"), "MICHELIN 295/80R22.5");
    EXPECT_EQ(call("TRIVO_FRO.Descricao_Pneu", "99"), std::nullopt);
    EXPECT_EQ(call("TRIVO_FRO.Descricao_equipamento", "99"), std::nullopt);
}

TEST_F(RoutinesTest, ServerClockCarriesTheConfiguredOffset) {
    using namespace std::chrono;
    // A NULL or unparsable clock text fails the expectation and yields the epoch, so the
    // comparison that follows fails too.
    auto serverClock = [&] {
        auto text = scalar(db, std::string("SELECT ") + fleetdb::kSysdateFunction + "()");
        auto t = fleetdb::parseDateTime(text.value_or(""));
        EXPECT_TRUE(t.has_value()) << text.value_or("NULL");
        return t.value_or(system_clock::time_point{});
    };
    // Two seconds of slack cover the time between the query and system_clock::now().
    EXPECT_LE(abs(duration_cast<seconds>(serverClock() - system_clock::now()).count()), 2);
    // 10800 s moves the clock three hours ahead; -10801 then checks a negative offset that is not
    // a whole number of hours.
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
        // When the base SetUp has skipped the test, no fleet is opened.
        if (!IsSkipped()) useFleet();
    }
    // Goes through the session under test, so whatever that backend runs on writes also keeps
    // KMHS_ACUMULADO.
    void write(const std::string& statement) { session->prepare(statement)->execute(); }
    std::string joined(const std::string& query) {
        std::string out;
        // Rows are joined by spaces: tire 1's lives give "1:300 2:900".
        for (const auto& row : oracleRows(*session, query)) out += (out.empty() ? "" : " ") + row;
        return out;
    }
    // Each life of tire 1 as "life:figure": stored, and as the routine gives it.
    std::string stored() {
        // NULL || '' stays NULL, so NVL prints '-' for a life with no stored figure; any number
        // becomes its text.
        return joined("SELECT NR_VIDA || ':' || NVL(KMHS_ACUMULADO || '', '-') FROM TRIVO_FRO.PNEUS_VIDAS "
                      "WHERE CODIGO_PNEU = 1 ORDER BY NR_VIDA");
    }
    std::string computed() {
        // Has the same shape as stored(), so the two strings are equal only when every life's
        // stored figure matches the routine's.
        return joined("SELECT NR_VIDA || ':' || NVL(TRIVO_FRO.Kmhs_Vida_Pneu(CODIGO_PNEU, NR_VIDA) || '', '-') "
                      "FROM TRIVO_FRO.PNEUS_VIDAS WHERE CODIGO_PNEU = 1 ORDER BY NR_VIDA");
    }
    // What the check says of tire 1 (the fixture's other tires are written to try the routines, not a whole fleet).
    std::vector<std::string> problems() {
        std::vector<std::string> texts;
        // Reads the whole check but keeps only tire 1. The fixture's other tires are partial and
        // could produce reports of their own.
        for (const auto& p : fleetdb::checkConsistency(*session))
            if (p.tire == 1) texts.push_back(std::to_string(p.tire) + ": " + p.text);
        return texts;
    }
};

TEST_P(LifeFigures, FollowEveryWriteThatChangesThem) {
    // Precondition: the figures the fleet kept while the fixture was written match the routine
    // before any step.
    ASSERT_EQ(stored(), "1:300 2:900");
    // Picks the highest mounting SEQUENCIAL. At the step that uses it, this is the mounting made
    // in life 3.
    const std::string lastMount = "(SELECT MAX(SEQUENCIAL) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE TIPO_MOVIMENTO = 'M')";
    struct Step {
        const char* what;
        std::string statement;
        const char* figures;
    };
    // Each step's figures follow from the steps before it. The 0.25 → 1.5 trip adds 1.25, giving
    // 1901.25. Setting KM_FINAL to 1500 makes that trip 1500 - 1000 = 500, so life 2 is 900 + 500
    // = 1400. Deleting the 100 km trip leaves life 1 with 200. A dismounting on June 1 cuts life 2
    // to 400 (the July trip is lost). Moving life 3's start to April 5, before the April 10
    // mounting, hands that mounting's 400 to life 3 and leaves life 2 with 0.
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
    // Both strings must match after every write: the stored figure must follow the write, and the
    // routine must agree with it.
    for (const Step& s : steps) {
        write(s.statement);
        EXPECT_EQ(stored(), s.figures) << s.what;
        EXPECT_EQ(computed(), s.figures) << s.what;
    }
}

// The check reports a life whose stored figure is not the routine's, and a tire's movement dated before the
// movement before it, as the correction itself refuses it: a day typed without its time is that day's midnight.
TEST_P(LifeFigures, TheCheckReportsDriftedFiguresAndOverlappingMovements) {
    // Tire 1 starts with no reports, so each report below comes from the write just before it.
    EXPECT_EQ(problems(), std::vector<std::string>{});
    write("UPDATE TRIVO_FRO.PNEUS_VIDAS SET KMHS_ACUMULADO = 12345 WHERE CODIGO_PNEU = 1 AND NR_VIDA = 1");
    EXPECT_EQ(problems(), std::vector<std::string>{"1: life 1 stores 12345 as its distance but has run 300"});
    write("UPDATE TRIVO_FRO.PNEUS_VIDAS SET KMHS_ACUMULADO = NULL WHERE CODIGO_PNEU = 1 AND NR_VIDA = 1");
    EXPECT_EQ(problems(), std::vector<std::string>{"1: life 1 stores nothing as its distance but has run 300"});
    write("UPDATE TRIVO_FRO.PNEUS_VIDAS SET KMHS_ACUMULADO = 300 WHERE CODIGO_PNEU = 1 AND NR_VIDA = 1");

    // Template for the report on the second mounting; %s is replaced by each correction's date.
    const std::string overlap = "1: movement " + std::to_string(secondMount) +
                                " (M on %s) is dated before the movement before it, " + std::to_string(firstDismount) +
                                " (D on 2024-02-20 17:00:00)";
    // The dismounting stands at 2024-02-20 17:00:00. A date before it is reported; the same moment
    // or a later one is not, since the comparison is strict.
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
        // Each correction rewrites the second mounting's date. By SEQUENCIAL, the movement just
        // before it is the first dismounting.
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

// Every LifeFigures test runs on both backends and is named by backendName.
INSTANTIATE_TEST_SUITE_P(Databases, LifeFigures, ::testing::Values(Backend::Embedded, Backend::Server), backendName);

// The lives whose stored distance the check reports are those the routine finds off when asked about every life,
// with the same texts, on either database. One tire per case, each on an equipment of its own (its code the
// tire's), the figures the server keeps, then some written around it.
class LifeDistances : public OnEitherDatabase<FleetFixture> {
protected:
    // What the routine finds asked about every life: the rule the check applies, life by life.
    std::vector<std::string> routineFinds() {
        std::vector<std::string> found;
        // The rule: a stored figure is off when it differs from the routine's result by more than
        // 0.001. NULL on either side reads as -1E15, so NULL against a number is always off, while
        // NULL against NULL gives 0 and is not reported.
        auto q = session->prepare(
            "SELECT V.CODIGO_PNEU, 'life ' || V.NR_VIDA || ' stores ' || NVL(V.KMHS_ACUMULADO || '', 'nothing') || "
            "' as its distance but has run ' || NVL(TRIVO_FRO.Kmhs_Vida_Pneu(V.CODIGO_PNEU, V.NR_VIDA) || '', 'nothing') "
            "FROM TRIVO_FRO.PNEUS_VIDAS V WHERE ABS(NVL(V.KMHS_ACUMULADO, -1E15) - "
            "NVL(TRIVO_FRO.Kmhs_Vida_Pneu(V.CODIGO_PNEU, V.NR_VIDA), -1E15)) > 0.001");
        while (q->step()) found.push_back(std::to_string(q->integer(0)) + ": " + q->text(1));
        // Sorted so the comparison ignores the order in which rows were returned.
        std::sort(found.begin(), found.end());
        return found;
    }
    std::vector<std::string> checkFinds() {
        std::vector<std::string> found;
        for (const auto& p : fleetdb::checkConsistency(*session))
            if (p.text.find(" as its distance ") != std::string::npos) found.push_back(std::to_string(p.tire) + ": " + p.text);
        std::sort(found.begin(), found.end());
        return found;
    }
    void write(const std::string& statement) { session->prepare(statement)->execute(); }

    // A tire on equipment of its own code, with its first life.
    void tire(int code, const std::string& firstLife = "2024-01-01 00:00:00") {
        addEquipment(code, "EQ");
        addTire(code);
        addLife(code, 1, firstLife);
    }
    // The fifth argument is the equipment, which is the tire's own code here.
    void mount(int code, const std::string& date, int position = 1) { move(code, "M", date, position, code); }
    void dismount(int code, const std::string& date, int position = 1) {
        move(code, "D", date, position, code);
        // Frees the position after the dismounting, so a later mounting of the tire is not refused
        // for a position already held.
        sql(db, "DELETE FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = " + std::to_string(code));
    }
    void tripOf(int code, const std::string& date, const std::string& from, const std::string& to) {
        // The kilometres are passed as text so that fractions and hour counts go in as written.
        sql(db, "INSERT INTO TRIVO_FRO.LANCAMENTO_DESPESA VALUES (" + std::to_string(code) + ", '" + date + "', " + from +
                    ", " + to + ")");
    }
    // Builds the UPDATE only; the cases run it later through write().
    static std::string stored(int code, int life, const std::string& figure) {
        return "UPDATE TRIVO_FRO.PNEUS_VIDAS SET KMHS_ACUMULADO = " + figure + " WHERE CODIGO_PNEU = " +
               std::to_string(code) + " AND NR_VIDA = " + std::to_string(life);
    }
};

TEST_P(LifeDistances, TheCheckFindsTheLivesTheRoutineFinds) {
    // A third position, used by cases 111 and 117.
    sql(db, "INSERT INTO TRIVO_FRO.POSICAO VALUES (3, 'Traseiro', 'TR', 2, 1)");
    // One mounting of a month with 300 km run, for the figures written off by a little or by nothing.
    auto ranThreeHundred = [&](int code) {
        tire(code);
        mount(code, "2024-01-01 08:00:00");
        trip("2024-01-05 10:00:00", 300, code);
        dismount(code, "2024-02-01 08:00:00");
    };
    struct Case {
        const char* what;
        int tire;
        std::function<void()> fleet;            // on the embedded fleet, before the server's copy is made
        std::vector<std::string> around;        // figures written around the server, on the database under test
        std::vector<std::string> found;         // what the routine finds off for the tire
    };
    const std::vector<Case> cases = {
        {"a life without trips, and one without mountings", 101,
         [&] {
             // Life 2 begins after the only mounting has ended, so it has run 0 and a stored 5 is
             // reported.
             tire(101);
             addLife(101, 2, "2024-04-01 00:00:00");
             mount(101, "2024-02-01 08:00:00");
             dismount(101, "2024-03-01 08:00:00");
         },
         {stored(101, 2, "5")},
         {"101: life 2 stores 5 as its distance but has run 0"}},
        {"a mounting still open runs to now", 102,
         [&] {
             // With no dismounting, both trips count up to now: 100 + 50 = 150 against the stored
             // 149.
             tire(102);
             mount(102, "2024-01-10 08:00:00");
             trip("2024-02-01 10:00:00", 100, 102);
             trip("2024-03-01 10:00:00", 50, 102);
         },
         {stored(102, 1, "149")},
         {"102: life 1 stores 149 as its distance but has run 150"}},
        {"within the tolerance of an open mounting", 103,
         [&] {
             // 150.0006 differs from 150 by 0.0006, which is within 0.001, so it is not reported.
             tire(103);
             mount(103, "2024-01-10 08:00:00");
             trip("2024-02-01 10:00:00", 150, 103);
         },
         {stored(103, 1, "150.0006")},
         {}},
        {"an equipment counted in hours", 104,
         [&] {
             // Hour meters count the same way: 5243 - 5230.5 = 12.5, not the stored 13.5.
             tire(104);
             sql(db, "UPDATE TRIVO_FRO.EQUIPAMENTO SET ODOMETRO_HORIMETRO = 'H' WHERE CODIGO_EQUIPAMENTO = 104");
             mount(104, "2024-02-01 06:00:00");
             tripOf(104, "2024-02-05 06:00:00", "5230.5", "5243");
             dismount(104, "2024-02-28 18:00:00");
         },
         {stored(104, 1, "13.5")},
         {"104: life 1 stores 13.5 as its distance but has run 12.5"}},
        {"off by a little more than the tolerance", 105, [&] { ranThreeHundred(105); }, {stored(105, 1, "300.0011")},
         {"105: life 1 stores 300.0011 as its distance but has run 300"}},
        {"off by a little less than the tolerance", 106, [&] { ranThreeHundred(106); }, {stored(106, 1, "300.0009")}, {}},
        {"short by a little more than the tolerance", 107, [&] { ranThreeHundred(107); }, {stored(107, 1, "299.9989")},
         {"107: life 1 stores 299.9989 as its distance but has run 300"}},
        {"off by nothing", 108, [&] { ranThreeHundred(108); }, {}, {}},
        {"nothing stored", 109, [&] { ranThreeHundred(109); }, {stored(109, 1, "NULL")},
         {"109: life 1 stores nothing as its distance but has run 300"}},
        {"trips at the mounting's own moments count, a second either side does not", 110,
         [&] {
             // The bounds are inclusive: the 7 at 08:00:00 and the 11 at 17:00:00 count, giving
             // 18, while the 1000 and 2000 one second outside are left out.
             tire(110);
             mount(110, "2024-05-01 08:00:00");
             trip("2024-05-01 07:59:59", 1000, 110);
             trip("2024-05-01 08:00:00", 7, 110);
             trip("2024-05-10 17:00:00", 11, 110);
             trip("2024-05-10 17:00:01", 2000, 110);
             dismount(110, "2024-05-10 17:00:00");
         },
         {stored(110, 1, "7")},
         {"110: life 1 stores 7 as its distance but has run 18"}},
        {"a mounting begun at another's end counts the trip of that moment too", 111,
         [&] {
             // Mounted on equipment 110 at 17:00:00 and never dismounted, tire 111 takes that
             // equipment's trips from 17:00:00 on: 11 + 2000 = 2011.
             addTire(111);
             addLife(111, 1, "2024-01-01 00:00:00");
             move(111, "M", "2024-05-10 17:00:00", 3, 110);
         },
         {stored(111, 1, "2000")},
         {"111: life 1 stores 2000 as its distance but has run 2011"}},
        {"a life begun while mounted takes nothing of the mounting", 112,
         [&] {
             // The mounting began in life 1, so all of its trips, 100 and 40, stay with life 1,
             // and life 2 has run 0.
             tire(112);
             addLife(112, 2, "2024-03-01 00:00:00");
             mount(112, "2024-02-01 08:00:00");
             trip("2024-02-10 10:00:00", 100, 112);
             trip("2024-03-10 10:00:00", 40, 112);
             dismount(112, "2024-04-01 08:00:00");
         },
         {stored(112, 2, "40")},
         {"112: life 2 stores 40 as its distance but has run 0"}},
        {"mounted before its first life began", 113,
         [&] {
             // Mounted on January 1, before life 1 begins on March 1, the tire still credits its
             // 60 km to life 1.
             tire(113, "2024-03-01 00:00:00");
             addLife(113, 2, "2024-06-01 00:00:00");
             mount(113, "2024-01-01 08:00:00");
             trip("2024-01-15 10:00:00", 60, 113);
             dismount(113, "2024-02-01 08:00:00");
         },
         {stored(113, 1, "0")},
         {"113: life 1 stores 0 as its distance but has run 60"}},
        {"a life numbered 0 runs nothing", 114,
         [&] {
             // Life 0 is begun before the 2023 mounting, yet it runs 0, so the stored 25 is
             // reported.
             addEquipment(114, "EQ");
             addTire(114);
             addLife(114, 0, "2023-01-01 00:00:00");
             addLife(114, 1, "2024-01-01 00:00:00");
             mount(114, "2023-06-01 08:00:00");
             trip("2023-06-10 10:00:00", 25, 114);
             dismount(114, "2023-07-01 08:00:00");
         },
         {stored(114, 0, "25")},
         {"114: life 0 stores 25 as its distance but has run 0"}},
        {"the life of a tire that is gone", 115, [&] { addLife(115, 1, "2024-01-01 00:00:00"); }, {stored(115, 1, "3")},
         {"115: life 1 stores 3 as its distance but has run nothing"}},
        {"a dismounting without a date ends a mounting that ran nothing", 116,
         [&] {
             // A dismounting with a NULL date ends the mounting, and the 70 km trip is not
             // counted.
             tire(116);
             mount(116, "2024-01-01 08:00:00");
             trip("2024-01-10 10:00:00", 70, 116);
             sql(db, "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (TIPO_MOVIMENTO, CODIGO_PNEU, CODIGO_EQUIPAMENTO, "
                     "CODIGO_POSICAO) VALUES ('D', 116, 116, 1)");
         },
         {stored(116, 1, "70")},
         {"116: life 1 stores 70 as its distance but has run 0"}},
        {"a mounting followed by another runs to now", 117,
         [&] {
             // The first mounting is never dismounted, so it runs to now and takes 10 + 20 = 30.
             // The second mounting, February 1 to March 1, takes another 20, which makes 50.
             tire(117);
             mount(117, "2024-01-01 08:00:00");
             trip("2024-01-10 10:00:00", 10, 117);
             sql(db, "DELETE FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = 117");
             mount(117, "2024-02-01 08:00:00", 3);
             trip("2024-02-10 10:00:00", 20, 117);
             dismount(117, "2024-03-01 08:00:00", 3);
         },
         {stored(117, 1, "30")},
         {"117: life 1 stores 30 as its distance but has run 50"}},
        {"a dismounting dated before its mounting ends one that ran nothing", 118,
         [&] {
             // The dismounting comes before the mounting in time, so the mounting ran nothing and
             // neither trip counts.
             tire(118);
             mount(118, "2024-02-01 08:00:00");
             trip("2024-01-20 10:00:00", 5, 118);
             trip("2024-02-05 10:00:00", 9, 118);
             dismount(118, "2024-01-15 08:00:00");
         },
         {stored(118, 1, "9")},
         {"118: life 1 stores 9 as its distance but has run 0"}},
        {"a position that counts no distance", 119,
         [&] {
             // Position 2 counts no distance, so the 8 km trip adds nothing.
             tire(119);
             mount(119, "2024-01-01 08:00:00", 2);
             trip("2024-01-10 10:00:00", 8, 119);
             dismount(119, "2024-02-01 08:00:00", 2);
         },
         {stored(119, 1, "8")},
         {"119: life 1 stores 8 as its distance but has run 0"}},
        {"a life begun at the very moment of a mounting takes it", 121,
         [&] {
             // Life 2 begins at the very moment of the mounting, so the 30 km go to life 2. The
             // swapped stored figures are both reported.
             tire(121);
             addLife(121, 2, "2024-03-01 08:00:00");
             mount(121, "2024-03-01 08:00:00");
             trip("2024-03-05 10:00:00", 30, 121);
             dismount(121, "2024-04-01 08:00:00");
         },
         {stored(121, 1, "30"), stored(121, 2, "0")},
         {"121: life 1 stores 30 as its distance but has run 0", "121: life 2 stores 0 as its distance but has run 30"}},
        {"lives begun out of their order: the highest number begun by then", 122,
         [&] {
             // Each mounting goes to the highest life number begun by its date. Life 2 (begun
             // January 1) takes both the February 15 and the April 4, so life 1 has run 0.
             tire(122, "2024-03-01 00:00:00");
             addLife(122, 2, "2024-01-01 00:00:00");
             mount(122, "2024-02-01 08:00:00");
             trip("2024-02-10 10:00:00", 15, 122);
             dismount(122, "2024-02-20 08:00:00");
             mount(122, "2024-04-01 08:00:00");
             trip("2024-04-10 10:00:00", 4, 122);
             dismount(122, "2024-04-20 08:00:00");
         },
         {stored(122, 1, "4")},
         {"122: life 1 stores 4 as its distance but has run 0"}},
        {"trips in fractions of a kilometre", 120,
         [&] {
             // 0.25 + 1.5 = 1.75, against the stored 2.75.
             tire(120);
             mount(120, "2024-01-01 08:00:00");
             tripOf(120, "2024-01-02 10:00:00", "10.5", "10.75");
             tripOf(120, "2024-01-03 10:00:00", "10.75", "12.25");
             dismount(120, "2024-02-01 08:00:00");
         },
         {stored(120, 1, "2.75")},
         {"120: life 1 stores 2.75 as its distance but has run 1.75"}},
    };
    // Every case's data is in place before useFleet() makes the copy; the figures written later
    // overwrite those the database kept.
    for (const Case& c : cases) c.fleet();
    useFleet();
    for (const Case& c : cases)
        for (const std::string& statement : c.around) write(statement);

    std::vector<std::string> expected;
    for (const Case& c : cases) expected.insert(expected.end(), c.found.begin(), c.found.end());
    std::sort(expected.begin(), expected.end());
    const std::vector<std::string> routine = routineFinds();
    // ASSERT, because the per-tire messages below are meaningful only if the routine finds exactly
    // what the cases list.
    ASSERT_EQ(routine, expected); // the cases say what the routine finds
    const std::vector<std::string> check = checkFinds();
    for (const Case& c : cases) {
        std::vector<std::string> ofTire;
        const std::string prefix = std::to_string(c.tire) + ": ";
        // The prefix includes ": ", so tire 101 does not match reports for tire 1010 or the like.
        for (const auto& p : check)
            if (p.starts_with(prefix)) ofTire.push_back(p);
        EXPECT_EQ(ofTire, c.found) << c.what;
    }
    // Also catches reports for lives that no case names.
    EXPECT_EQ(check, routine);
}

INSTANTIATE_TEST_SUITE_P(Databases, LifeDistances, ::testing::Values(Backend::Embedded, Backend::Server), backendName);

// A life numbered with a fraction is read by the routine as its whole part; the check leaves every life to it.
TEST_P(LifeDistances, ALifeNumberedWithAFractionIsLeftToTheRoutine) {
    tire(130);
    // Life 1.5 is read as life 1 by the routine. The test requires only that the check and the
    // routine agree, and that tire 131, never mounted, is found with 0.
    run("INSERT INTO TRIVO_FRO.PNEUS_VIDAS (CODIGO_PNEU, NR_VIDA, DATA_AQUIS_RECONS) VALUES (130, 1.5, '2024-02-01 00:00:00')");
    mount(130, "2024-01-10 08:00:00");
    trip("2024-01-20 10:00:00", 40, 130);
    trip("2024-02-20 10:00:00", 2, 130);
    dismount(130, "2024-03-01 08:00:00");
    tire(131);
    useFleet();
    write(stored(130, 1, "42"));
    write(stored(131, 1, "1"));
    const std::vector<std::string> routine = routineFinds();
    // Tire 131 has never been mounted, so it has run 0 against its stored 1.
    EXPECT_NE(std::find(routine.begin(), routine.end(), "131: life 1 stores 1 as its distance but has run 0"), routine.end());
    EXPECT_EQ(checkFinds(), routine);
}

// Tires numbered far apart, one below zero, are told apart as well as a fleet numbered in sequence.
TEST_P(LifeDistances, TiresNumberedFarApartAreCountedToo) {
    // -3, 7 and a code above the 32-bit range must each keep their own reports.
    for (const char* code : {"-3", "7", "4000000000000"}) {
        run(std::string("INSERT INTO TRIVO_FRO.PNEU (CODIGO_PNEU, CODIGO_CATEGORIA, CODIGO_MEDIDA, CODIGO_TIPO, "
                        "CODIGO_MARCA, NR_SERIE, NR_VIDA_ATUAL, SULCO_MINIMO, NOVO_USADO, CODIGO_LOCALIZACAO) VALUES (") +
            code + ", 1, 1, 1, 1, 'S', 1, 3, 'N', 1)");
        run(std::string("INSERT INTO TRIVO_FRO.PNEUS_VIDAS (CODIGO_PNEU, NR_VIDA, DATA_AQUIS_RECONS) VALUES (") + code +
            ", 1, '2024-01-01 00:00:00')");
    }
    run("INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (DATA_MOVIMENTO, TIPO_MOVIMENTO, CODIGO_PNEU, CODIGO_EQUIPAMENTO, "
        "CODIGO_POSICAO) VALUES ('2024-02-01 08:00:00', 'M', 4000000000000, 10, 1)");
    trip("2024-02-10 10:00:00", 33);
    useFleet();
    // Tire 4000000000000 is mounted on equipment 10 and takes the 33 km trip, so a stored 30 is
    // off. Tire -3 was never mounted, so a stored 1 is off. Tire 7 keeps its figure and is not
    // reported.
    write("UPDATE TRIVO_FRO.PNEUS_VIDAS SET KMHS_ACUMULADO = 30 WHERE CODIGO_PNEU = 4000000000000");
    write("UPDATE TRIVO_FRO.PNEUS_VIDAS SET KMHS_ACUMULADO = 1 WHERE CODIGO_PNEU = -3");
    const std::vector<std::string> routine = routineFinds();
    EXPECT_EQ(routine, (std::vector<std::string>{"-3: life 1 stores 1 as its distance but has run 0",
                                                 "4000000000000: life 1 stores 30 as its distance but has run 33"}));
    EXPECT_EQ(checkFinds(), routine);
}

// On a demo fleet whose figures were written off here and there by about the tolerance, the check reports the
// very lives the routine does.
class SeededLifeDistances : public ::testing::TestWithParam<Backend> {};

TEST_P(SeededLifeDistances, TheCheckFindsTheLivesTheRoutineFinds) {
    // The server run is skipped when no server is configured; the embedded run always goes ahead.
    if (GetParam() == Backend::Server && !serverUri()) GTEST_SKIP() << kNoServer;
    TempDir dir;
    fleetdb::SeedOptions options;
    options.equipment = 30;
    options.tires = 400;
    options.years = 2;
    options.seed = 5;
    using namespace std::chrono;
    // Whole days since the epoch up to 2025-06-30, times 24 × 60, which gives minutes.
    options.until = static_cast<int64_t>(sys_days(year(2025) / 6 / 30).time_since_epoch().count()) * 24 * 60;
    fleetdb::seedDatabase(dir / "f", options);
    auto database = fleetdb::Database::open(dir / "f");
    std::unique_ptr<ServerDatabase> server;
    auto session = sessionOn(GetParam(), database.handle(), server);

    // Offsets on either side of 0.001; the last two are far beyond it.
    const char* offsets[] = {"0.0004", "-0.0004", "0.0006", "-0.0006", "0.001", "-0.001", "0.0011", "-0.0011", "1", "-250"};
    std::vector<std::pair<int64_t, int64_t>> lives;
    {
        auto q = session->prepare("SELECT CODIGO_PNEU, NR_VIDA FROM TRIVO_FRO.PNEUS_VIDAS ORDER BY CODIGO_PNEU, NR_VIDA");
        while (q->step()) lives.emplace_back(q->integer(0), q->integer(1));
    }
    ASSERT_GT(lives.size(), 400u);
    size_t drifted = 0;
    // Every fifth life is changed, cycling through eleven variants: drifted % 11 from 0 to 9 picks
    // an offset, and 10 clears the figure to NULL. So k = 0 adds 0.0004, and k = 50 (drifted 10)
    // writes NULL.
    for (size_t k = 0; k < lives.size(); k += 5, ++drifted) {
        const std::string figure = drifted % 11 == 10 ? std::string("NULL")
                                                      : "KMHS_ACUMULADO + " + std::string(offsets[drifted % 11]);
        session->prepare("UPDATE TRIVO_FRO.PNEUS_VIDAS SET KMHS_ACUMULADO = " + figure + " WHERE CODIGO_PNEU = " +
                         std::to_string(lives[k].first) + " AND NR_VIDA = " + std::to_string(lives[k].second))
            ->execute();
    }

    std::vector<std::string> routine, check;
    auto q = session->prepare(
        "SELECT V.CODIGO_PNEU, 'life ' || V.NR_VIDA || ' stores ' || NVL(V.KMHS_ACUMULADO || '', 'nothing') || "
        "' as its distance but has run ' || NVL(TRIVO_FRO.Kmhs_Vida_Pneu(V.CODIGO_PNEU, V.NR_VIDA) || '', 'nothing') "
        "FROM TRIVO_FRO.PNEUS_VIDAS V WHERE ABS(NVL(V.KMHS_ACUMULADO, -1E15) - "
        "NVL(TRIVO_FRO.Kmhs_Vida_Pneu(V.CODIGO_PNEU, V.NR_VIDA), -1E15)) > 0.001");
    while (q->step()) routine.push_back(std::to_string(q->integer(0)) + ": " + q->text(1));
    for (const auto& p : fleetdb::checkConsistency(*session))
        if (p.text.find(" as its distance ") != std::string::npos) check.push_back(std::to_string(p.tire) + ": " + p.text);
    std::sort(routine.begin(), routine.end());
    std::sort(check.begin(), check.end());
    // Only a range is checked, since which lives are reported depends on the seeded data as well
    // as on the offsets.
    EXPECT_GT(routine.size(), drifted / 3); // the offsets beyond the tolerance, the figures gone and the mistakes
    EXPECT_LT(routine.size(), drifted);     // not those within it
    // Both lists are sorted, so the check must report exactly the lives the query finds, text for
    // text.
    EXPECT_EQ(check, routine);
}

INSTANTIATE_TEST_SUITE_P(Databases, SeededLifeDistances, ::testing::Values(Backend::Embedded, Backend::Server), backendName);

// The movements the check reports as naming what the fleet does not have, or as dated before the movement before
// them, are those the rules' statements find over every movement, with the same texts, on either database.
class MovementRules : public OnEitherDatabase<FleetFixture> {
protected:
    std::vector<std::string> found(const std::string& statement) {
        std::vector<std::string> rows;
        auto q = session->prepare(statement);
        while (q->step()) rows.push_back(std::to_string(q->integer(0)) + ": " + q->text(1));
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    std::vector<std::string> checkFinds(const std::string& words) {
        std::vector<std::string> rows;
        for (const auto& p : fleetdb::checkConsistency(*session))
            if (p.text.find(words) != std::string::npos) rows.push_back(std::to_string(p.tire) + ": " + p.text);
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Arguments are pasted in as SQL text, so NULL goes in bare and dates arrive already quoted.
    void movement(const std::string& tire, const char* type, const std::string& date, const std::string& equipment,
                  const std::string& position) {
        run("INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (DATA_MOVIMENTO, TIPO_MOVIMENTO, CODIGO_PNEU, CODIGO_EQUIPAMENTO, "
            "CODIGO_POSICAO) VALUES (" + date + ", '" + type + "', " + tire + ", " + equipment + ", " + position + ")");
    }
};

TEST_P(MovementRules, TheCheckFindsTheMovementsTheRulesFind) {
    // Written around the database's own refusals: the tire-on-position rows a mounting would add are not wanted.
    run("DROP TRIGGER TRIVO_FRO.TR_MONTAGEM_PNEU");
    for (int tire : {1, 2, 3, 4, 5}) addTire(tire);
    // What the fleet does not have: tire 999, equipment 555, position 777, or none of each.
    movement("999", "M", "'2024-01-01 08:00:00'", "10", "1");
    // Movements are numbered in insertion order from 1: this one is 2, tire 3's four are 8 to 11,
    // tire 4's are 12 to 15, and tire 5.5's are 16 and 17.
    movement("NULL", "D", "'2024-01-02 08:00:00'", "10", "1");
    movement("1", "M", "'2024-01-03 08:00:00'", "555", "1");
    movement("1", "D", "'2024-01-04 08:00:00'", "NULL", "1");
    movement("2", "M", "'2024-01-05 08:00:00'", "10", "777");
    movement("2", "D", "'2024-01-06 08:00:00'", "10", "NULL");
    // All three codes are missing, but the CASE tests the tire first, so there is a single report
    // naming tire 998.
    movement("998", "M", "'2024-01-07 08:00:00'", "556", "778"); // the tire is told first
    // Out of their order: tire 3's second mounting before its dismounting; tire 4's after a dismounting without a
    // date and at the very moment of the one before; tire 5's coded with a fraction.
    movement("3", "M", "'2024-02-01 08:00:00'", "10", "1");
    movement("3", "D", "'2024-03-01 08:00:00'", "10", "1");
    movement("3", "M", "'2024-02-15 08:00:00'", "10", "1");
    movement("3", "D", "'2024-04-01 08:00:00'", "10", "1");
    movement("4", "M", "'2024-02-01 08:00:00'", "10", "1");
    // A NULL date compares as unknown, so tire 4's following mounting is not reported. The
    // dismounting at the same moment as that mounting is not reported either, since only a
    // strictly earlier date counts.
    movement("4", "D", "NULL", "10", "1");
    movement("4", "M", "'2024-01-15 08:00:00'", "10", "1");
    movement("4", "D", "'2024-01-15 08:00:00'", "10", "1");
    movement("5.5", "M", "'2024-02-01 08:00:00'", "10", "1");
    movement("5.5", "D", "'2024-01-01 08:00:00'", "10", "1");
    useFleet();

    const std::string missing =
        "SELECT C.CODIGO_PNEU, 'movement ' || C.SEQUENCIAL || ' names ' || "
        "CASE WHEN NOT EXISTS (SELECT 1 FROM TRIVO_FRO.PNEU P WHERE P.CODIGO_PNEU = C.CODIGO_PNEU) "
        "THEN 'tire ' || NVL(C.CODIGO_PNEU || '', 'none') "
        "WHEN NOT EXISTS (SELECT 1 FROM TRIVO_FRO.EQUIPAMENTO E WHERE E.CODIGO_EQUIPAMENTO = C.CODIGO_EQUIPAMENTO) "
        "THEN 'equipment ' || NVL(C.CODIGO_EQUIPAMENTO || '', 'none') "
        "ELSE 'position ' || NVL(C.CODIGO_POSICAO || '', 'none') END || ', which does not exist' "
        "FROM TRIVO_FRO.CONTA_CORRENTE_PNEU C "
        "WHERE NOT EXISTS (SELECT 1 FROM TRIVO_FRO.PNEU P WHERE P.CODIGO_PNEU = C.CODIGO_PNEU) "
        "OR NOT EXISTS (SELECT 1 FROM TRIVO_FRO.EQUIPAMENTO E WHERE E.CODIGO_EQUIPAMENTO = C.CODIGO_EQUIPAMENTO) "
        "OR NOT EXISTS (SELECT 1 FROM TRIVO_FRO.POSICAO X WHERE X.CODIGO_POSICAO = C.CODIGO_POSICAO)";
    // LAG over each tire's movements in SEQUENCIAL order gives the movement just before. Rows
    // without a tire are left out, as are first movements.
    const std::string outOfOrder =
        "SELECT C.CODIGO_PNEU, 'movement ' || C.SEQUENCIAL || ' (' || NVL(C.TIPO_MOVIMENTO, '?') || ' on ' || "
        "C.DATA_MOVIMENTO || ') is dated before the movement before it, ' || C.SEQUENCIAL_ANTERIOR || ' (' || "
        "NVL(C.TIPO_ANTERIOR, '?') || ' on ' || C.DATA_ANTERIOR || ')' "
        "FROM (SELECT X.CODIGO_PNEU, X.SEQUENCIAL, X.TIPO_MOVIMENTO, X.DATA_MOVIMENTO, "
        "LAG(X.SEQUENCIAL) OVER (PARTITION BY X.CODIGO_PNEU ORDER BY X.SEQUENCIAL) SEQUENCIAL_ANTERIOR, "
        "LAG(X.TIPO_MOVIMENTO) OVER (PARTITION BY X.CODIGO_PNEU ORDER BY X.SEQUENCIAL) TIPO_ANTERIOR, "
        "LAG(X.DATA_MOVIMENTO) OVER (PARTITION BY X.CODIGO_PNEU ORDER BY X.SEQUENCIAL) DATA_ANTERIOR "
        "FROM TRIVO_FRO.CONTA_CORRENTE_PNEU X WHERE X.CODIGO_PNEU IS NOT NULL) C "
        "WHERE C.SEQUENCIAL_ANTERIOR IS NOT NULL AND C.DATA_MOVIMENTO < C.DATA_ANTERIOR";

    const std::vector<std::string> missingFound = found(missing);
    // Movement 2 has no tire, so it is listed under 0; tire 5.5 appears under 5 while its text
    // keeps 5.5.
    EXPECT_EQ(missingFound, (std::vector<std::string>{
                                "0: movement 2 names tire none, which does not exist",
                                "1: movement 3 names equipment 555, which does not exist",
                                "1: movement 4 names equipment none, which does not exist",
                                "2: movement 5 names position 777, which does not exist",
                                "2: movement 6 names position none, which does not exist",
                                "5: movement 16 names tire 5.5, which does not exist",
                                "5: movement 17 names tire 5.5, which does not exist",
                                "998: movement 7 names tire 998, which does not exist",
                                "999: movement 1 names tire 999, which does not exist",
                            }));
    EXPECT_EQ(checkFinds(" names "), missingFound);

    const std::vector<std::string> outOfOrderFound = found(outOfOrder);
    // Movement 10 (February 15) comes after movement 9 (March 1) by SEQUENCIAL but is dated before
    // it, and movement 17 is dated before 16. These are the only two.
    EXPECT_EQ(outOfOrderFound, (std::vector<std::string>{
                                   "3: movement 10 (M on 2024-02-15 08:00:00) is dated before the movement before "
                                   "it, 9 (D on 2024-03-01 08:00:00)",
                                   "5: movement 17 (D on 2024-01-01 08:00:00) is dated before the movement before "
                                   "it, 16 (M on 2024-02-01 08:00:00)",
                               }));
    // The check must report the same movements with the same texts.
    EXPECT_EQ(checkFinds(" is dated before "), outOfOrderFound);
}

INSTANTIATE_TEST_SUITE_P(Databases, MovementRules, ::testing::Values(Backend::Embedded, Backend::Server), backendName);
