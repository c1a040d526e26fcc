// The movement operation on its own, without any window: what it writes and in which order, what it refuses,
// and that a failure at any of its statements leaves the fleet as it was.
#include <testing/connected.hpp>

#include <operations/movement.hpp>
#include <operations/routines.hpp>

#include <engine/dataset.hpp>
#include <fleetdb/server.hpp>
#include <fleetdb/tools.hpp>


#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <tuple>

using namespace testing_fleet;
using operations::Movement;

namespace {

// The writes a connection runs, in order (the server's own trigger work left out).
class WriteTrace {
public:
    explicit WriteTrace(sqlite3* db) : db_(db) { sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &WriteTrace::seen, this); }
    ~WriteTrace() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    std::vector<std::string> writes;

private:
    static int seen(unsigned, void* self, void*, void* text) {
        std::string sql = static_cast<const char*>(text);
        std::string head = sql.substr(0, sql.find_first_of(" \n"));
        for (auto& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (head == "INSERT" || head == "UPDATE" || head == "DELETE") {
            // The table written: the first schema-qualified name.
            const auto dot = sql.find("TRIVO_FRO.") != std::string::npos ? sql.find("TRIVO_FRO.") : sql.find("trivo_fro.");
            std::string table = sql.substr(dot + 10, sql.find_first_of(" \n(", dot) - dot - 10);
            for (auto& c : table) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            static_cast<WriteTrace*>(self)->writes.push_back(head + " " + table);
        }
        return 0;
    }
    sqlite3* db_;
};

// Tire 3 in stock goes to position 3 of equipment 10.
Movement mountingOf(qint64 tire = 3, qint64 equipment = 10, qint64 position = 3) {
    Movement m;
    m.kind = Movement::Kind::Mounting;
    m.tire = tire;
    m.equipment = equipment;
    m.position = position;
    m.date = QDateTime(QDate(2024, 5, 2), QTime(9, 30, 15));
    m.depthAtMounting = 18.5;
    m.readingAtMounting = 120000;
    m.remark = "montado na oficina";
    return m;
}
// Tire 5 comes off position 2 of equipment 10.
Movement dismountingOf() {
    Movement m;
    m.kind = Movement::Kind::Dismounting;
    m.tire = 5;
    m.equipment = 10;
    m.position = 2;
    m.date = QDateTime(QDate(2024, 5, 3), QTime(14, 0, 0));
    m.motive = 1;
    m.cause = 4;
    m.depthAtDismounting = 6;
    m.readingAtDismounting = 130000;
    return m;
}
// Tire 1 comes off position 1 of equipment 10 for scrap.
Movement scrappingOf() {
    Movement m = dismountingOf();
    m.kind = Movement::Kind::Scrapping;
    m.tire = 1;
    m.position = 1;
    m.scrapReason = 7;
    return m;
}

// Tires 1 and 5 mounted on equipment 10 at positions 1 and 2; tire 3 in stock. On either database.
class MovementFleet : public testing_engine::EitherFixture {
protected:
    void SetUp() override {
        EitherFixture::SetUp();
        if (IsSkipped()) return;
        sql(db, R"(
            INSERT INTO TRIVO_FRO.POSICAO VALUES (3, 'Traseiro esquerdo', 'TE', 2, 1);
            INSERT INTO TRIVO_FRO.MOTIVO_RETIRADA_PNEU VALUES (1, 'DESGASTE');
            INSERT INTO TRIVO_FRO.CAUSA_RETIRADA_PNEU VALUES (4, 'CORTE');
            INSERT INTO TRIVO_FRO.SUCATEAMENTO_PNEU VALUES (7, 'CORTE LATERAL');
        )");
        for (int t : {1, 3, 5}) {
            addTire(t);
            addLife(t, 1, "2024-01-01 00:00:00");
        }
        move(1, "M", "2024-02-01 08:00:00", 1);
        move(5, "M", "2024-02-01 08:00:00", 2);
        useFleet();
    }

    // The tables a movement writes, as text, to compare before and after.
    std::string snapshot() { return snapshotOf(*session); }
    // As a connection sees it.
    std::string snapshotOf(fleetdb::Session& from) {
        std::string out;
        for (const char* q : {"SELECT SEQUENCIAL, TIPO_MOVIMENTO, CODIGO_PNEU FROM TRIVO_FRO.CONTA_CORRENTE_PNEU ORDER BY SEQUENCIAL",
                              "SELECT CODIGO_PNEU, DATA_SUCATEAMENTO, CODIGO_SUCATEAMENTO, CODIGO_LOCALIZACAO FROM "
                              "TRIVO_FRO.PNEU ORDER BY CODIGO_PNEU",
                              "SELECT CODIGO_PNEU, CODIGO_EQUIPAMENTO, CODIGO_POSICAO FROM TRIVO_FRO.PNEU_EQUIPAMENTO "
                              "ORDER BY CODIGO_PNEU"})
            out += rows(from, q) + "\n";
        return out;
    }
    // The writes the embedded database sees, in order; the order is the operation's, the same on either database,
    // and only the embedded database shows it.
    std::unique_ptr<WriteTrace> trace() { return onServer() ? nullptr : std::make_unique<WriteTrace>(db); }
    static void expectWrites(const std::unique_ptr<WriteTrace>& trace, const std::vector<std::string>& writes) {
        if (trace) {
            EXPECT_EQ(trace->writes, writes);
        }
    }
    int64_t mountingOfTireOne() {
        return std::stoll(value("SELECT SEQUENCIAL FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CODIGO_PNEU = 1"));
    }
    void clearPendingInconsistencies() { write("BEGIN TRIVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia; END;"); }
};

using MovementOperation = testing_engine::OnEither<MovementFleet>;

} // namespace

INSTANTIATE_TEST_SUITE_P(Backends, MovementOperation, testing_engine::kBothDatabases, testing_engine::backendName);

TEST_P(MovementOperation, MountingStoresTheMovementAndTheDatabasePutsTheTireOnItsPosition) {
    auto writes = trace();
    operations::storeMovement(mountingOf());
    expectWrites(writes, {"INSERT CONTA_CORRENTE_PNEU"});
    EXPECT_EQ(value("SELECT DATA_MOVIMENTO, TIPO_MOVIMENTO, CODIGO_EQUIPAMENTO, CODIGO_POSICAO, SULCO_MONTAGEM, "
                    "KMHS_MONTAGEM, OBSERVACAO, CODIGO_LOCALIZACAO FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CODIGO_PNEU = 3"),
              "2024-05-02 09:30:15|M|10|3|18.5|120000|montado na oficina|");
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = 3 AND CODIGO_EQUIPAMENTO = 10 "
                    "AND CODIGO_POSICAO = 3"),
              "1");
    expectConsistent();
}

TEST_P(MovementOperation, DismountingGoesToStockAndFreesThePosition) {
    auto writes = trace();
    operations::storeMovement(dismountingOf());
    expectWrites(writes, {"INSERT CONTA_CORRENTE_PNEU", "DELETE PNEU_EQUIPAMENTO"});
    EXPECT_EQ(value("SELECT TIPO_MOVIMENTO, CODIGO_LOCALIZACAO, CODIGO_MOTIVO, CODIGO_CAUSA, SULCO_DESMONTAGEM, "
                    "KMHS_DESMONTAGEM FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CODIGO_PNEU = 5 AND TIPO_MOVIMENTO = 'D'"),
              "D|1|1|4|6|130000");
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = 5"), "0");
    EXPECT_EQ(value("SELECT DATA_SUCATEAMENTO FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 5"), "");
    expectConsistent();
}

TEST_P(MovementOperation, ScrappingMarksTheTireWithTheMovementsDay) {
    auto writes = trace();
    operations::storeMovement(scrappingOf());
    expectWrites(writes, {"INSERT CONTA_CORRENTE_PNEU", "UPDATE PNEU", "DELETE PNEU_EQUIPAMENTO"});
    EXPECT_EQ(value("SELECT CODIGO_LOCALIZACAO, CODIGO_SERVICO FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CODIGO_PNEU = 1 "
                    "AND TIPO_MOVIMENTO = 'D'"),
              "1|7");
    EXPECT_EQ(value("SELECT DATA_SUCATEAMENTO, CODIGO_SUCATEAMENTO, CODIGO_LOCALIZACAO FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 1"),
              "2024-05-03 00:00:00|7|2");
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = 1"), "0");
    expectConsistent();
}

struct RefusedCase {
    const char* name;
    std::function<Movement()> movement;
    std::string setup; // statements run before the operation
    std::string message;
    QString column;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class MovementRefusals : public MovementFleet,
                         public ::testing::WithParamInterface<std::tuple<testing_fleet::Backend, RefusedCase>> {
protected:
    testing_fleet::Backend backend() const override { return std::get<0>(GetParam()); }
};

TEST_P(MovementRefusals, RefusedWithItsMessageAndNothingWritten) {
    const RefusedCase& c = std::get<1>(GetParam());
    if (!c.setup.empty()) write(c.setup);
    const std::string before = snapshot();
    auto writes = trace();
    try {
        operations::storeMovement(c.movement());
        ADD_FAILURE() << "not refused";
    } catch (const operations::Refusal& r) {
        EXPECT_EQ(r.message().toStdString(), c.message);
        EXPECT_EQ(r.column(), c.column);
    }
    expectWrites(writes, {});
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Movements, MovementRefusals,
    ::testing::Combine(testing_engine::kBothDatabases, ::testing::Values(
        RefusedCase{"TireZero", [] { return mountingOf(0, 10, 3); }, "",
                    "Não há pneu selecionado: a movimentação não foi gravada.", "CODIGO_PNEU"},
        RefusedCase{"EquipmentZero", [] { return mountingOf(3, 0, 3); }, "",
                    "Não há equipamento selecionado: a movimentação não foi gravada.", "CODIGO_EQUIPAMENTO"},
        RefusedCase{"PositionZero", [] { return mountingOf(3, 10, 0); }, "",
                    "Não há posição selecionada: a movimentação não foi gravada.", "CODIGO_POSICAO"},
        RefusedCase{"MissingTire", [] { return mountingOf(99, 10, 3); }, "",
                    "O pneu 99 não está cadastrado: a movimentação não foi gravada.", "CODIGO_PNEU"},
        RefusedCase{"MissingEquipment", [] { return mountingOf(3, 77, 3); }, "",
                    "O equipamento 77 não está cadastrado: a movimentação não foi gravada.", "CODIGO_EQUIPAMENTO"},
        RefusedCase{"MissingPosition", [] { return mountingOf(3, 10, 55); }, "",
                    "A posição 55 não está cadastrada: a movimentação não foi gravada.", "CODIGO_POSICAO"},
        RefusedCase{"ScrappingWithoutReason", [] { auto m = scrappingOf(); m.scrapReason.reset(); return m; },
                    "",
                    "Informe o código de Sucateamento: um pneu só é sucateado com um motivo de sucateamento cadastrado.",
                    "CODIGO_SERVICO"},
        RefusedCase{"ScrappingForNoScrapReason", [] { auto m = scrappingOf(); m.scrapReason = 4; return m; },
                    "",
                    "O código de Sucateamento 4 não é um motivo de sucateamento cadastrado: a movimentação não foi gravada.",
                    "CODIGO_SERVICO"},
        RefusedCase{"DismountingWithoutSettings", [] { return dismountingOf(); },
                    "DELETE FROM TRIVO_FRO.CONFIG",
                    "Falta a configuração de ESTOQUE_PNEU em TRIVO_FRO.CONFIG: a movimentação não foi gravada.", ""},
        RefusedCase{"ScrappingWithoutScrapLocation", [] { return scrappingOf(); },
                    "UPDATE TRIVO_FRO.CONFIG SET SUCATA_PNEU = NULL",
                    "Falta a configuração de SUCATA_PNEU em TRIVO_FRO.CONFIG: a movimentação não foi gravada.", ""})),
    [](const ::testing::TestParamInfo<std::tuple<testing_fleet::Backend, RefusedCase>>& p) {
        return std::string(std::get<1>(p.param).name) + (std::get<0>(p.param) == testing_fleet::Backend::Server ? "_Server" : "_Embedded");
    });

// Each write of each movement made to fail in turn, as the server's accounting integration refuses it: the
// error reaches the caller and the fleet is as it was.
TEST_P(MovementOperation, AFailureAtAnyStatementLeavesNothingWritten) {
    const struct {
        const char* name;
        Movement movement;
        std::vector<const char*> statements; // the writes the movement makes, as the refusal setting names them
    } movements[] = {
        {"mounting", mountingOf(), {"CONTA_CORRENTE_PNEU:INSERT"}},
        {"dismounting", dismountingOf(), {"CONTA_CORRENTE_PNEU:INSERT", "PNEU_EQUIPAMENTO:DELETE"}},
        {"scrapping", scrappingOf(), {"CONTA_CORRENTE_PNEU:INSERT", "PNEU:UPDATE", "PNEU_EQUIPAMENTO:DELETE"}},
    };
    // How each statement is made to fail, and what the user is then told.
    const struct {
        const char* setting;
        std::string shown; // the start of the error package's message
    } failures[] = {
        {fleetdb::setting::kAccountingRefusal, "CTB_ONLINE"}, // the accounting path lists the inconsistencies
        {fleetdb::setting::kDiskError, "Falha de leitura ou gravação no disco do banco de dados."},
        {fleetdb::setting::kDiskFull, "Não há espaço livre no disco do banco de dados."},
    };
    for (const auto& m : movements) {
        for (const char* statement : m.statements) {
            for (const auto& failure : failures) {
                SCOPED_TRACE(std::string(m.name) + " failing at " + statement + " by " + failure.setting);
                const std::string before = snapshot();
                setSetting(failure.setting, statement);
                try {
                    operations::storeMovement(m.movement);
                    ADD_FAILURE() << "not failed";
                } catch (const std::exception& e) {
                    const std::string raw = e.what();
                    const std::string shown = raw.find("CTB_ONLINE") != std::string::npos ? "CTB_ONLINE" : fleetdb::translateError(raw);
                    EXPECT_EQ(shown.substr(0, failure.shown.size()), failure.shown) << raw;
                }
                setSetting(failure.setting, std::nullopt);
                EXPECT_EQ(snapshot(), before);
                expectConsistent();
                clearPendingInconsistencies();
            }
        }
        // With nothing refused the same movement goes through.
        EXPECT_NO_THROW(operations::storeMovement(m.movement)) << m.name;
    }
    expectConsistent();
}

// Where the tire stands is checked again when the movement is stored, on the fleet as it is then.
TEST_P(MovementOperation, TheTireMustStillBeWhereTheListShowedIt) {
    addTire(6);
    addLife(6, 1, "2024-01-01 00:00:00");
    write("INSERT INTO TRIVO_FRO.MANUTENCAO_EXTERNA (CODIGO_PNEU, DATA) VALUES (6, '2024-04-01 00:00:00')");
    const struct {
        const char* name;
        Movement movement;
        std::string message;
    } cases[] = {
        {"a mounted tire mounted again", mountingOf(1, 10, 3),
         "O pneu 1 já está montado em um equipamento: a movimentação não foi gravada."},
        {"an occupied position", mountingOf(3, 10, 2), "Já existe pneu para a posição desejada"},
        {"a tire away at a retreader", mountingOf(6, 10, 3),
         "O pneu 6 está em manutenção externa: a movimentação não foi gravada."},
        {"a dismounting from the wrong position", [] { auto m = dismountingOf(); m.position = 1; m.tire = 5; return m; }(),
         "O pneu 5 não está mais montado nesta posição: a movimentação não foi gravada."},
    };
    for (const auto& c : cases) {
        const std::string before = snapshot();
        try {
            operations::storeMovement(c.movement);
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const operations::Refusal& r) {
            EXPECT_EQ(r.message().toStdString(), c.message) << c.name;
        }
        EXPECT_EQ(snapshot(), before) << c.name;
    }
    operations::storeMovement(scrappingOf());
    try {
        operations::storeMovement(scrappingOf());
        ADD_FAILURE() << "a scrapped tire scrapped again";
    } catch (const operations::Refusal& r) {
        EXPECT_EQ(r.message().toStdString(), "O pneu 1 já foi sucateado: a movimentação não foi gravada.");
    }
}

// Two programs on one fleet: this one has lists open with rows left to read (a snapshot a deferred write
// could not leave), another one commits a write, then this one stores a movement. It goes through on the
// current data, or is refused with the right message; never "database is locked".
TEST_P(MovementOperation, AnotherProgramWroteSinceTheListsWereRead) {
    for (int t = 20; t < 60; ++t) addTire(t); // enough rows for a list to leave some unread
    addTire(7);
    addLife(7, 1, "2024-01-01 00:00:00");
    auto other = another();
    auto openList = [] {
        auto list = std::make_unique<engine::Query>();
        list->setSql("select codigo_pneu from trivo_fro.pneu order by codigo_pneu");
        list->open();
        EXPECT_FALSE(list->allFetched());
        return list;
    };
    const struct {
        const char* name;
        std::string otherWrite;
        Movement movement;
        std::string refusal; // empty: the movement goes through
    } rounds[] = {
        {"the position taken meanwhile",
         "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (DATA_MOVIMENTO, TIPO_MOVIMENTO, CODIGO_PNEU, CODIGO_EQUIPAMENTO, "
         "CODIGO_POSICAO) VALUES ('2024-05-01 10:00:00', 'M', 7, 10, 3)",
         mountingOf(3, 10, 3), "Já existe pneu para a posição desejada"},
        {"the tire dismounted meanwhile",
         "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (DATA_MOVIMENTO, TIPO_MOVIMENTO, CODIGO_PNEU, CODIGO_EQUIPAMENTO, "
         "CODIGO_POSICAO) VALUES ('2024-05-01 11:00:00', 'D', 5, 10, 2);\n"
         "DELETE FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = 5",
         dismountingOf(),
         "O pneu 5 não está mais montado nesta posição: a movimentação não foi gravada."},
        {"an unrelated write", "UPDATE TRIVO_FRO.PNEU SET NR_LONAS = 16 WHERE CODIGO_PNEU = 20", scrappingOf(), ""},
    };
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.name);
        auto list = openList();
        write(*other, r.otherWrite);
        const std::string before = snapshotOf(*other); // the fleet as it is now
        try {
            operations::storeMovement(r.movement);
            EXPECT_TRUE(r.refusal.empty()) << "not refused";
        } catch (const operations::Refusal& refusal) {
            EXPECT_EQ(refusal.message().toStdString(), r.refusal);
            EXPECT_EQ(snapshot(), before);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        // The list goes on reading where it stopped.
        while (!list->allFetched()) list->fetchMore(10);
        EXPECT_EQ(list->fetchedCount(), 44);
    }
    EXPECT_EQ(value("SELECT DATA_SUCATEAMENTO FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 1"), "2024-05-03 00:00:00");
    expectConsistent();
}

// Two workstations, each a process with its own connection to the fleet, race round after round: for one free
// position (each mounting a tire of its own there), for one tire in stock (each mounting it on a position of its
// own), for one tire to send to a retreader. Exactly one wins every round, the other is refused, and the fleet
// stays consistent.
TEST_P(MovementOperation, TwoProcessesRacingHaveOneWinnerARound) {
    constexpr int kRounds = 40;
    // Each race on tires and positions of its own.
    for (int t = 100; t < 100 + 4 * kRounds; ++t) {
        addTire(t);
        addLife(t, 1, "2024-01-01 00:00:00");
    }
    for (int p = 100; p < 100 + 3 * kRounds; ++p)
        write("INSERT INTO TRIVO_FRO.POSICAO VALUES (" + std::to_string(p) + ", 'P" + std::to_string(p) + "', 'P', 1, 1)");
    struct Racer {
        pid_t pid = -1;
        int go = -1, answer = -1;
    };
    const struct {
        const char* kind;
        int firstTire, firstPosition;
        std::string heldOnce; // what the round's winner holds, counted: one row a round
    } races[] = {
        {"position", 100, 100, "SELECT COUNT(*) FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_POSICAO = "},
        {"tire", 100 + 2 * kRounds, 100 + kRounds, "SELECT COUNT(*) FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = "},
        {"dispatch", 100 + 3 * kRounds, 0, "SELECT COUNT(*) FROM TRIVO_FRO.MANUTENCAO_EXTERNA WHERE CODIGO_PNEU = "},
    };
    for (const auto& race : races) {
        SCOPED_TRACE(race.kind);
        auto start = [&](int side) {
            int in[2], out[2];
            EXPECT_EQ(::pipe(in), 0);
            EXPECT_EQ(::pipe(out), 0);
            Racer r;
            r.pid = ::fork();
            if (r.pid == 0) {
                ::dup2(in[0], 0);
                ::dup2(out[1], 1);
                const std::string fleet = fleetName();
                ::execl(RACER_PATH, "racer", fleet.c_str(), std::to_string(kRounds).c_str(), std::to_string(side).c_str(),
                        std::to_string(race.firstTire).c_str(), std::to_string(race.firstPosition).c_str(), race.kind,
                        static_cast<char*>(nullptr));
                std::_Exit(127);
            }
            ::close(in[0]);
            ::close(out[1]);
            r.go = in[1];
            r.answer = out[0];
            return r;
        };
        Racer a = start(0), b = start(1);
        int wins[2] = {0, 0};
        for (int round = 0; round < kRounds; ++round) {
            const char go = 1;
            ASSERT_EQ(::write(a.go, &go, 1), 1);
            ASSERT_EQ(::write(b.go, &go, 1), 1);
            char x = 0, y = 0;
            ASSERT_EQ(::read(a.answer, &x, 1), 1);
            ASSERT_EQ(::read(b.answer, &y, 1), 1);
            EXPECT_TRUE((x == '1' && y == '0') || (x == '0' && y == '1')) << "round " << round << ": " << x << " and " << y;
            wins[0] += x == '1';
            wins[1] += y == '1';
            const int held = std::string(race.kind) == "position" ? race.firstPosition + round : race.firstTire + round;
            EXPECT_EQ(value(race.heldOnce + std::to_string(held)), "1") << "round " << round;
        }
        for (const Racer& r : {a, b}) {
            ::close(r.go);
            ::close(r.answer);
            int status = 0;
            ::waitpid(r.pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        std::printf("race for a %s: %d rounds, %d won by one workstation and %d by the other\n", race.kind, kRounds,
                    wins[0], wins[1]);
        expectConsistent();
    }
}

namespace {

// The mounting in force of tire 1 (on position 1 of equipment 10), moved to position 3 and given a new date.
operations::MountingCorrection correctionOf(int64_t sequencial) {
    operations::MountingCorrection c;
    c.sequencial = sequencial;
    c.tire = 1;
    c.equipment = 10;
    c.oldPosition = 1;
    c.position = 3;
    c.type = "M";
    c.date = QDateTime(QDate(2024, 2, 3), QTime(7, 45, 30));
    c.depthAtMounting = 17.5;
    c.readingAtMounting = 99000;
    c.motive = 1;
    c.remark = "corrigido";
    return c;
}

} // namespace

TEST_P(MovementOperation, ACorrectionRewritesTheMountingAndMovesTheTireWithIt) {
    const int64_t seq = mountingOfTireOne();
    auto writes = trace();
    operations::correctMounting(correctionOf(seq));
    expectWrites(writes, {"UPDATE CONTA_CORRENTE_PNEU", "UPDATE PNEU_EQUIPAMENTO"});
    EXPECT_EQ(value("SELECT DATA_MOVIMENTO, CODIGO_POSICAO, SULCO_MONTAGEM, KMHS_MONTAGEM, CODIGO_MOTIVO, OBSERVACAO "
                    "FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE SEQUENCIAL = " + std::to_string(seq)),
              "2024-02-03 07:45:30|3|17.5|99000|1|corrigido"); // the time of day kept
    EXPECT_EQ(value("SELECT CODIGO_EQUIPAMENTO, CODIGO_POSICAO FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = 1"), "10|3");
    expectConsistent();

    // The same position again: only the record is written.
    auto again = correctionOf(seq);
    again.oldPosition = again.position = 3;
    auto second = trace();
    operations::correctMounting(again);
    expectWrites(second, {"UPDATE CONTA_CORRENTE_PNEU"});
    expectConsistent();
}

TEST_P(MovementOperation, ACorrectionIsRefusedWhereItWouldBreakThePositions) {
    const int64_t seq = mountingOfTireOne();
    struct Case {
        const char* name;
        operations::MountingCorrection correction;
        std::string message;
    };
    auto with = [&](auto change) {
        auto c = correctionOf(seq);
        change(c);
        return c;
    };
    for (const Case& c : {
             Case{"a position that does not exist", with([](auto& x) { x.position = 55; }), "Posição não encontrada!"},
             Case{"no position", with([](auto& x) { x.position = 0; }), "Posição não encontrada!"},
             Case{"a position another tire holds", with([](auto& x) { x.position = 2; }), "Já existe pneu para a posição desejada"},
             Case{"a record that is not the mounting in force", with([](auto& x) { x.sequencial = 999; }),
                  "O pneu 1 não está mais montado nesta posição: a correção não foi gravada."},
         }) {
        const std::string before = snapshot();
        try {
            operations::correctMounting(c.correction);
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const operations::Refusal& r) {
            EXPECT_EQ(r.message().toStdString(), c.message) << c.name;
        }
        EXPECT_EQ(snapshot(), before) << c.name;
    }
    // Another program dismounted the tire meanwhile.
    auto other = another();
    write(*other, "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (DATA_MOVIMENTO, TIPO_MOVIMENTO, CODIGO_PNEU, "
                  "CODIGO_EQUIPAMENTO, CODIGO_POSICAO) VALUES ('2024-05-01 11:00:00', 'D', 1, 10, 1);\n"
                  "DELETE FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = 1");
    EXPECT_THROW(operations::correctMounting(correctionOf(seq)), operations::Refusal);
    expectConsistent();
}

TEST_P(MovementOperation, RecoveringATireAndItsRefusals) {
    operations::storeMovement(scrappingOf());
    auto writes = trace();
    operations::recoverTire(1);
    expectWrites(writes, {"UPDATE PNEU"});
    EXPECT_EQ(value("SELECT DATA_SUCATEAMENTO, CODIGO_SUCATEAMENTO, CODIGO_LOCALIZACAO, NR_VIDA_ATUAL FROM TRIVO_FRO.PNEU "
                    "WHERE CODIGO_PNEU = 1"),
              "||1|1");
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CODIGO_PNEU = 1"), "2"); // its history stays
    expectConsistent();
    for (const auto& [tire, message] : {std::pair<int64_t, std::string>{1, "O pneu 1 não está mais sucateado: outro usuário já o recuperou."},
                                        {0, "Não há pneu sucateado selecionado para recuperar."}}) {
        try {
            operations::recoverTire(tire);
            ADD_FAILURE() << tire << ": not refused";
        } catch (const operations::Refusal& r) {
            EXPECT_EQ(r.message().toStdString(), message);
        }
    }
    operations::storeMovement(scrappingOf());
    write("DELETE FROM TRIVO_FRO.CONFIG");
    try {
        operations::recoverTire(1);
        ADD_FAILURE() << "recovered without the stock location";
    } catch (const operations::Refusal& r) {
        EXPECT_NE(r.message().indexOf("ESTOQUE_PNEU"), -1);
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 1 AND DATA_SUCATEAMENTO IS NOT NULL"), "1");
}

namespace {

// A date as the refusals name it.
std::string shown(const QDateTime& d) { return d.toString("dd/MM/yyyy HH:mm").toStdString(); }
// The server's clock, as the operations read it.
QDateTime serverNow() { return operations::DataServidor(); }

} // namespace

// A corrected date lies after the tire's previous movement and not after its next one, nor after the server's
// clock (with its offset): tire 3 went to position 3 on 10/01/2024, came off on 20/01/2024 at 17:30 and went back
// on 05/02/2024.
TEST_P(MovementOperation, ACorrectedDateStaysBetweenTheTiresMovements) {
    move(3, "M", "2024-01-10 08:00:00", 3);
    move(3, "D", "2024-01-20 17:30:00", 3);
    write("DELETE FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = 3");
    const int64_t seq = move(3, "M", "2024-02-05 09:00:00", 3);
    auto correction = [&](const QDateTime& date) {
        operations::MountingCorrection c;
        c.sequencial = seq;
        c.tire = 3;
        c.equipment = 10;
        c.oldPosition = c.position = 3;
        c.type = "M";
        c.date = date;
        return c;
    };
    const std::string previous = "deve ser posterior à movimentação anterior do pneu 3 (20/01/2024 17:30) e não posterior à ";
    const QDateTime tomorrow = serverNow().addDays(1), now = serverNow();
    const QDateTime aMinuteAgo = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())).addSecs(-60);
    const struct {
        const char* name;
        QDateTime date;
        std::string refusal; // empty: stored; else the message without the server's date, which ends it
    } cases[] = {
        {"years before the dismounting", QDateTime(QDate(2020, 1, 1), QTime(0, 0)),
         "A data do movimento (01/01/2020 00:00) " + previous + "data atual do servidor ("},
        {"the dismounting's very moment", QDateTime(QDate(2024, 1, 20), QTime(17, 30)),
         "A data do movimento (20/01/2024 17:30) " + previous + "data atual do servidor ("},
        {"tomorrow", tomorrow, "A data do movimento (" + shown(tomorrow) + ") " + previous + "data atual do servidor ("},
        {"a minute after the dismounting", QDateTime(QDate(2024, 1, 20), QTime(17, 31)), ""},
        {"a minute ago", aMinuteAgo, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = snapshot();
        try {
            operations::correctMounting(correction(c.date));
            EXPECT_EQ(c.refusal, "") << "not refused";
            EXPECT_EQ(value("SELECT DATA_MOVIMENTO FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE SEQUENCIAL = " + std::to_string(seq)),
                      c.date.toString("yyyy-MM-dd HH:mm:ss").toStdString());
        } catch (const operations::Refusal& r) {
            EXPECT_EQ(r.message().toStdString().substr(0, c.refusal.size()), c.refusal) << r.message().toStdString();
            EXPECT_TRUE(r.message().endsWith("): a correção não foi gravada.")) << r.message().toStdString();
            EXPECT_EQ(r.column(), "DATA_MOVIMENTO");
            EXPECT_FALSE(c.refusal.empty()) << r.message().toStdString();
            EXPECT_EQ(snapshot(), before);
        }
    }
    expectConsistent();

    // The server's clock decides, with its offset: two days behind, yesterday is still to come.
    setSetting(fleetdb::setting::kClockOffset, std::to_string(-2 * 86400));
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    try {
        operations::correctMounting(correction(yesterday));
        ADD_FAILURE() << "a date after the server's clock accepted";
    } catch (const operations::Refusal& r) {
        EXPECT_TRUE(r.message().startsWith(QString::fromStdString("A data do movimento (" + shown(yesterday) + ") " + previous +
                                                                  "data atual do servidor (" + shown(serverNow()).substr(0, 10))))
            << r.message().toStdString();
    }
    setSetting(fleetdb::setting::kClockOffset, std::nullopt);

    // A movement recorded after the mounting bounds it too (the tire's own movements in the order they were
    // written), and a mounting with nothing before it is bounded only above.
    write("INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (DATA_MOVIMENTO, TIPO_MOVIMENTO, CODIGO_PNEU, CODIGO_EQUIPAMENTO, "
          "CODIGO_POSICAO) VALUES ('2024-03-01 08:00:00', 'D', 3, 10, 3)");
    try {
        operations::correctMounting(correction(QDateTime(QDate(2024, 3, 2), QTime(10, 0))));
        ADD_FAILURE() << "a date after the next movement accepted";
    } catch (const operations::Refusal& r) {
        EXPECT_EQ(r.message().toStdString(), "A data do movimento (02/03/2024 10:00) " + previous +
                                                 "movimentação seguinte do pneu 3 (01/03/2024 08:00): a correção não foi gravada.");
    }
    auto first = correctionOf(mountingOfTireOne());
    first.position = first.oldPosition;
    first.date = serverNow().addDays(2);
    try {
        operations::correctMounting(first);
        ADD_FAILURE() << "a date in the future accepted";
    } catch (const operations::Refusal& r) {
        EXPECT_TRUE(r.message().startsWith(QString::fromStdString("A data do movimento (" + shown(first.date) +
                                                                  ") não pode ser posterior à data atual do servidor (")))
            << r.message().toStdString();
    }
    first.date = {};
    try {
        operations::correctMounting(first);
        ADD_FAILURE() << "no date accepted";
    } catch (const operations::Refusal& r) {
        EXPECT_EQ(r.message().toStdString(), "Informe a data do movimento: a correção não foi gravada.");
        EXPECT_EQ(r.column(), "DATA_MOVIMENTO");
    }
}

// A scrapped tire still recorded on a position (left there by an older program) holds nothing: recovering it
// takes it off that position, with the dismounting its scrapping never recorded, so that the position keeps one
// live tire; a correction onto such a position takes the scrapped tire off likewise.
TEST_P(MovementOperation, ARecoveredOrDisplacedScrappedTireLeavesItsPosition) {
    auto scrapInPlace = [&](int tire) {
        write("UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '2024-03-01 00:00:00', CODIGO_SUCATEAMENTO = 7, "
              "CODIGO_LOCALIZACAO = 2 WHERE CODIGO_PNEU = " + std::to_string(tire));
    };
    const std::string closing = "SELECT TIPO_MOVIMENTO, DATA_MOVIMENTO, CODIGO_EQUIPAMENTO, CODIGO_POSICAO, "
                                "CODIGO_LOCALIZACAO, CODIGO_SERVICO FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CODIGO_PNEU = ";
    const std::string last = " AND SEQUENCIAL = (SELECT MAX(SEQUENCIAL) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU)";

    // Tire 1, scrapped on position 1, and tire 3 mounted there since.
    scrapInPlace(1);
    operations::storeMovement(mountingOf(3, 10, 1));
    auto writes = trace();
    operations::recoverTire(1);
    expectWrites(writes, {"INSERT CONTA_CORRENTE_PNEU", "DELETE PNEU_EQUIPAMENTO", "UPDATE PNEU"});
    EXPECT_EQ(value(closing + "1" + last), "D|2024-03-01 00:00:00|10|1|1|7");
    EXPECT_EQ(rows("SELECT CODIGO_PNEU FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 10 AND CODIGO_POSICAO = 1"), "3");
    EXPECT_EQ(value("SELECT DATA_SUCATEAMENTO, CODIGO_SUCATEAMENTO, CODIGO_LOCALIZACAO FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 1"),
              "||1");
    expectConsistent();

    // Tire 5, scrapped on position 2; tire 3's mounting corrected onto it.
    scrapInPlace(5);
    const int64_t seq = std::stoll(value("SELECT MAX(SEQUENCIAL) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CODIGO_PNEU = 3"));
    operations::MountingCorrection c;
    c.sequencial = seq;
    c.tire = 3;
    c.equipment = 10;
    c.oldPosition = 1;
    c.position = 2;
    c.type = "M";
    c.date = QDateTime(QDate(2024, 5, 2), QTime(9, 30, 15));
    auto corrected = trace();
    operations::correctMounting(c);
    expectWrites(corrected, {"UPDATE CONTA_CORRENTE_PNEU", "INSERT CONTA_CORRENTE_PNEU", "DELETE PNEU_EQUIPAMENTO",
                             "UPDATE PNEU_EQUIPAMENTO"});
    EXPECT_EQ(value(closing + "5" + last), "D|2024-03-01 00:00:00|10|2|1|7");
    EXPECT_EQ(rows("SELECT CODIGO_PNEU FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 10 AND CODIGO_POSICAO = 2"), "3");
    expectConsistent();
    // Its recovery then has no position to free.
    auto recovered = trace();
    operations::recoverTire(5);
    expectWrites(recovered, {"UPDATE PNEU"});
    expectConsistent();
}

// Each write of the recovery of a scrapped tire still on its position made to fail: nothing written.
TEST_P(MovementOperation, AFailureInTheRecoveryOfATireStillOnItsPositionLeavesNothingWritten) {
    write("UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '2024-03-01 00:00:00', CODIGO_SUCATEAMENTO = 7, "
          "CODIGO_LOCALIZACAO = 2 WHERE CODIGO_PNEU = 1");
    for (const char* setting : {fleetdb::setting::kAccountingRefusal, fleetdb::setting::kDiskError, fleetdb::setting::kDiskFull})
        for (const char* statement : {"CONTA_CORRENTE_PNEU:INSERT", "PNEU_EQUIPAMENTO:DELETE", "PNEU:UPDATE"}) {
            SCOPED_TRACE(std::string(setting) + " at " + statement);
            const std::string before = snapshot();
            setSetting(setting, statement);
            EXPECT_THROW(operations::recoverTire(1), std::exception);
            setSetting(setting, std::nullopt);
            EXPECT_EQ(snapshot(), before);
            clearPendingInconsistencies();
        }
    operations::recoverTire(1);
    expectConsistent();
}

// Each write of a correction and of a recovery made to fail: nothing written.
TEST_P(MovementOperation, AFailureInACorrectionOrARecoveryLeavesNothingWritten) {
    const int64_t seq = mountingOfTireOne();
    for (const char* setting : {fleetdb::setting::kAccountingRefusal, fleetdb::setting::kDiskError, fleetdb::setting::kDiskFull})
        for (const char* statement : {"CONTA_CORRENTE_PNEU:UPDATE", "PNEU_EQUIPAMENTO:UPDATE"}) {
            SCOPED_TRACE(std::string(setting) + " at " + statement);
            const std::string before = snapshot();
            setSetting(setting, statement);
            EXPECT_THROW(operations::correctMounting(correctionOf(seq)), std::exception);
            setSetting(setting, std::nullopt);
            EXPECT_EQ(snapshot(), before);
            clearPendingInconsistencies();
        }
    operations::storeMovement(dismountingOf());
    write("UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '2024-06-01 00:00:00', CODIGO_SUCATEAMENTO = 7, "
          "CODIGO_LOCALIZACAO = 2 WHERE CODIGO_PNEU = 5");
    for (const char* setting : {fleetdb::setting::kAccountingRefusal, fleetdb::setting::kDiskError, fleetdb::setting::kDiskFull}) {
        const std::string before = snapshot();
        setSetting(setting, "PNEU:UPDATE");
        EXPECT_THROW(operations::recoverTire(5), std::exception) << setting;
        setSetting(setting, std::nullopt);
        EXPECT_EQ(snapshot(), before) << setting;
        clearPendingInconsistencies();
    }
    operations::correctMounting(correctionOf(seq));
    operations::recoverTire(5);
    expectConsistent();
}

namespace {
class ServerMovement : public MovementFleet {
protected:
    testing_fleet::Backend backend() const override { return testing_fleet::Backend::Server; }
};
} // namespace

// The connection to the server lost in the middle of a movement, after its first write: the server keeps nothing
// of it, and the user is told the database could not be reached.
TEST_F(ServerMovement, ALostConnectionLeavesNothingWrittenAndSaysSo) {
    for (const char* statement : {"CONTA_CORRENTE_PNEU:INSERT", "PNEU:UPDATE", "PNEU_EQUIPAMENTO:DELETE"}) {
        SCOPED_TRACE(statement);
        auto other = another();
        const std::string before = snapshotOf(*other);
        fleetdb::setSetting(*other, fleetdb::setting::kConnectionLoss, statement);
        try {
            operations::storeMovement(scrappingOf());
            ADD_FAILURE() << "not failed";
        } catch (const operations::Refusal& r) {
            ADD_FAILURE() << r.message().toStdString();
        } catch (const std::exception& e) {
            EXPECT_EQ(fleetdb::translateError(e.what()),
                      "Não foi possível comunicar com o banco de dados. Verifique a conexão e tente novamente.")
                << e.what();
        }
        fleetdb::setSetting(*other, fleetdb::setting::kConnectionLoss, std::nullopt);
        EXPECT_EQ(snapshotOf(*other), before);
        // The workstation opens the fleet again, as the module does when the host hands it a new connection.
        connection.reset();
        session = fleetdb::pg::openSession(server->connect());
        connection = std::make_unique<engine::Connection>("data_base");
        engine::attach(*connection, *session);
    }
    EXPECT_NO_THROW(operations::storeMovement(scrappingOf()));
    expectConsistent();
}
