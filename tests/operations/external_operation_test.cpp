// The dispatch to an outside retreader on its own, without any window: what it writes, what it refuses, on
// the fleet as it is when it runs, and that a failure leaves nothing written.
#include <testing/connected.hpp>

#include <operations/external.hpp>
#include <operations/routines.hpp>

#include <fleetdb/server.hpp>

#include <gtest/gtest.h>

using namespace testing_fleet;
using operations::Dispatch;

namespace {

// Tire 3 in stock; tire 4 came back from a retreader; tire 6 is away at one; tire 7 is mounted on equipment 10;
// tire 8 is scrapped. On either database.
class DispatchFleet : public testing_engine::EitherFixture {
protected:
    // Seeds the fleet for every test of the suite, so each test starts from the same dispatches 1
    // and 2 and the same tire states, on whichever database the parameter chose.
    void SetUp() override {
        EitherFixture::SetUp();
        // A skipped backend has no database to seed, so setup stops here and the test body is
        // skipped with it.
        if (IsSkipped()) return;
        // Supplier 2, store 1, rubber 1 and service 1 are the codes that of() and returnOf() fill
        // in, so a dispatch or return built by them refers to rows that exist.
        sql(db, R"(
            INSERT INTO TRIVO_MAT.FORNECEDOR VALUES (2, 'RECAPADORA CENTRO');
            INSERT INTO TRIVO_FRO.ALMOXARIFADO_AUTOMOTIVO VALUES (1, 'ALMOXARIFADO CENTRAL');
            INSERT INTO TRIVO_FRO.BORRACHA VALUES (1, 'PRÉ-MOLDADA');
            INSERT INTO TRIVO_FRO.TIPO_SERVICO VALUES (1, 'RECAPAGEM');
        )");
        // Every tire starts in life 1 from 2023-11-01, the life-1 row that returns() shows for
        // tire 6 in each return test.
        for (int t : {3, 4, 6, 7, 8}) {
            addTire(t);
            addLife(t, 1, "2023-11-01 00:00:00");
        }
        // Tire 7 is mounted through a movement row, the state the dispatch refusal for tire 7 is
        // tested against.
        move(7, "M", "2023-12-01 08:00:00", 1);
        // Tire 8 is scrapped by setting its date and location directly, with no scrapping movement
        // recorded for it.
        sql(db, "UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '2024-01-05 00:00:00', CODIGO_LOCALIZACAO = 2 "
                "WHERE CODIGO_PNEU = 8");
        // Inserted in this order, tire 4's dispatch takes sequence 1 and tire 6's takes sequence
        // 2, the numbers the refusal messages and returnOf() rely on; a new dispatch then takes 3.
        sql(db, "INSERT INTO TRIVO_FRO.MANUTENCAO_EXTERNA (CODIGO_PNEU, DATA) VALUES (4, '2024-01-10 00:00:00'), "
                "(6, '2024-03-01 00:00:00')");
        // Closing dispatch 1 with a return leaves tire 4 free to go again, while dispatch 2 stays
        // open, so tire 6 counts as away.
        sql(db, "INSERT INTO TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA (SEQUENCIAL_MANUTENCAO_EXTERNA, DATA) VALUES (1, "
                "'2024-02-01 00:00:00')");
        useFleet();
    }
    // Builds a fully filled dispatch; stored for tire 3 it reads back as 3|3|2024-05-06
    // 00:00:00|4711|1|2|1|1|1|3.5|1020: sequence, tire, date, document, store, supplier, rubber,
    // design, service, depth and height.
    static Dispatch of(qint64 tire) {
        Dispatch d;
        d.tire = tire;
        d.date = QDateTime(QDate(2024, 5, 6), QTime(0, 0));
        d.document = 4711;
        d.store = 1;
        d.retreader = 2;
        d.rubber = 1;
        d.design = 1;
        d.service = 1;
        d.depth = 3.5;
        d.height = 1020;
        return d;
    }
    // What a return writes, as text, to compare before and after.
    std::string returns() {
        // Each query's rows are appended and followed by a newline, with rows separated by a space
        // and columns by |, as in 1|1|2024-02-01 00:00:00|||| 2|2|... for two return rows.
        std::string out;
        for (const char* q : {"SELECT SEQUENCIAL_RETORNO_MANUTENCAO, SEQUENCIAL_MANUTENCAO_EXTERNA, DATA, CODIGO_FORNECEDOR, "
                              "VALOR, GARANTIA, RECUSADO FROM TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA "
                              "ORDER BY SEQUENCIAL_RETORNO_MANUTENCAO",
                              "SELECT CODIGO_PNEU, NR_VIDA, DATA_AQUIS_RECONS, VR_AQUIS_RECONS, SULCO_MAXIMO, "
                              "CODIGO_FORNECEDOR, CODIGO_BORRACHA, CODIGO_DESENHO, CODIGO_SERVICO FROM TRIVO_FRO.PNEUS_VIDAS "
                              "WHERE CODIGO_PNEU = 6 ORDER BY NR_VIDA",
                              "SELECT NR_VIDA_ATUAL, DATA_RECUSA FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 6"})
            out += rows(q) + "\n";
        return out;
    }
    // Tire 6 back from dispatch 2, retreaded as ordered.
    static operations::Return returnOf(qint64 dispatch = 2) {
        operations::Return r;
        r.dispatch = dispatch;
        r.date = QDateTime(QDate(2024, 4, 20), QTime(0, 0));
        r.invoice = 90210;
        r.retreader = 2;
        r.rubber = 1;
        r.design = 1;
        r.service = 1;
        r.depth = 16;
        r.height = 1030;
        r.value = 650.5;
        return r;
    }
    // Lists every dispatch row, so a refusal or failure can be checked against the exact text
    // taken before it.
    std::string dispatches() {
        return rows("SELECT SEQUENCIAL_MANUTENCAO_EXTERNA, CODIGO_PNEU, DATA FROM TRIVO_FRO.MANUTENCAO_EXTERNA "
                    "ORDER BY SEQUENCIAL_MANUTENCAO_EXTERNA");
    }
    // Runs the accounting inconsistency package's reset after each forced failure, so an
    // inconsistency left by one iteration does not carry into the next.
    void clearPendingInconsistencies() { write("BEGIN TRIVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia; END;"); }
};

using DispatchOperation = testing_engine::OnEither<DispatchFleet>;

} // namespace

// Each TEST_P below runs once per database, and each instance is named by backendName.
INSTANTIATE_TEST_SUITE_P(Backends, DispatchOperation, testing_engine::kBothDatabases, testing_engine::backendName);

TEST_P(DispatchOperation, StoresTheDispatchWithItsNumberFromTheDatabase) {
    // With sequences 1 and 2 taken in setup, the new row gets 3, the number the expected text
    // starts with.
    operations::storeDispatch(of(3));
    EXPECT_EQ(value("SELECT SEQUENCIAL_MANUTENCAO_EXTERNA, CODIGO_PNEU, DATA, NUMERO_DOCUMENTO, CODIGO_ALMOXARIFADO, "
                    "CODIGO_FORNECEDOR, CODIGO_BORRACHA, CODIGO_DESENHO, CODIGO_SERVICO, PROFUNDIDADE_SULCO, ALTURA FROM "
                    "TRIVO_FRO.MANUTENCAO_EXTERNA WHERE CODIGO_PNEU = 3"),
              "3|3|2024-05-06 00:00:00|4711|1|2|1|1|1|3.5|1020");
    // Codes the user left empty stay empty; a tire back from its retreader goes again.
    Dispatch bare;
    bare.tire = 4;
    // Only the tire is set; tire 4 is accepted because its dispatch 1 already has a return.
    operations::storeDispatch(bare);
    // The count 2 shows the row was written; MAX(DATA) still being the old dispatch's date and
    // MAX(CODIGO_FORNECEDOR) empty show the new row added neither a later date nor a supplier.
    EXPECT_EQ(value("SELECT COUNT(*), MAX(DATA), MAX(CODIGO_FORNECEDOR) FROM TRIVO_FRO.MANUTENCAO_EXTERNA WHERE CODIGO_PNEU = 4"),
              "2|2024-01-10 00:00:00|");
}

TEST_P(DispatchOperation, RefusedWithItsMessageAndNothingWritten) {
    const struct {
        qint64 tire;
        const char* message;
    } cases[] = {
        {0, "Código não encontrado"},
        {99, "Código não encontrado"},
        {6, "O pneu 6 já está em manutenção externa (remessa 2, de 01/03/2024): registre o retorno dessa remessa antes "
            "de enviá-lo de novo."},
        // A mounted tire would leave the mounted list while holding its position; a scrapped one would come back
        // with a life.
        {7, "O pneu 7 está montado no equipamento 10: desmonte-o antes de enviá-lo à manutenção externa."},
        {8, "O pneu 8 está sucateado: recupere-o antes de enviá-lo à manutenção externa."},
    };
    // Each case snapshots the dispatches first, so a refusal that wrote a row before throwing
    // would show as a difference.
    for (const auto& c : cases) {
        const std::string before = dispatches();
        try {
            operations::storeDispatch(of(c.tire));
            // Reached only when storeDispatch returns normally, which a refused tire must not do.
            ADD_FAILURE() << c.tire << " not refused";
        } catch (const operations::Refusal& r) {
            EXPECT_EQ(r.message().toStdString(), c.message);
            EXPECT_EQ(r.column(), "CODIGO_PNEU");
        }
        EXPECT_EQ(dispatches(), before);
    }
    // Figures no dispatch can carry, refused naming the column; a long one is cut in the message.
    operations::Dispatch negativeDepth = of(3), hugeDocument = of(3), brokenDocument = of(3), negativeHeight = of(3);
    negativeDepth.depth = -2;
    // A value far outside the range is shown in exponent form, -1e+23, while 12.5 fails for not
    // being whole and is shown with a decimal comma, 12,5.
    hugeDocument.document = -1e23;
    brokenDocument.document = 12.5;
    negativeHeight.height = -0.5;
    const struct {
        operations::Dispatch d;
        const char* message;
        const char* column;
    } figures[] = {
        {negativeDepth, "A profundidade do sulco deve estar entre 0 e 999.999.999.999.999: -2.", "PROFUNDIDADE_SULCO"},
        {hugeDocument, "O número do documento deve ser um número inteiro de 1 a 999.999.999.999.999: -1e+23.", "NUMERO_DOCUMENTO"},
        {brokenDocument, "O número do documento deve ser um número inteiro de 1 a 999.999.999.999.999: 12,5.", "NUMERO_DOCUMENTO"},
        {negativeHeight, "A altura deve estar entre 0 e 999.999.999.999.999: -0,5.", "ALTURA"},
    };
    for (const auto& c : figures) {
        const std::string before = dispatches();
        try {
            operations::storeDispatch(c.d);
            ADD_FAILURE() << c.message << ": not refused";
        } catch (const operations::Refusal& r) {
            EXPECT_EQ(r.message().toStdString(), c.message);
            EXPECT_EQ(r.column().toStdString(), c.column);
        }
        EXPECT_EQ(dispatches(), before);
    }
}

// The tire's state is read inside the unit: a dispatch another program stored since counts.
TEST_P(DispatchOperation, AnotherProgramDispatchedTheTireMeanwhile) {
    // A second connection stands for another program; its write is committed before storeDispatch
    // runs here.
    auto other = another();
    write(*other, "INSERT INTO TRIVO_FRO.MANUTENCAO_EXTERNA (CODIGO_PNEU, DATA) VALUES (3, '2024-05-01 00:00:00')");
    EXPECT_THROW(operations::storeDispatch(of(3)), operations::Refusal);
    // Only the row the other program wrote remains: the refused dispatch added none.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRIVO_FRO.MANUTENCAO_EXTERNA WHERE CODIGO_PNEU = 3"), "1");
    // Mounted meanwhile.
    write(*other, "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (DATA_MOVIMENTO, TIPO_MOVIMENTO, CODIGO_PNEU, "
                  "CODIGO_EQUIPAMENTO, CODIGO_POSICAO) VALUES ('2024-05-01 10:00:00', 'M', 4, 10, 2)");
    // The mounting the other program wrote names equipment 10, and the refusal message must repeat
    // it.
    try {
        operations::storeDispatch(of(4));
        ADD_FAILURE() << "a tire mounted meanwhile sent away";
    } catch (const operations::Refusal& r) {
        EXPECT_EQ(r.message().toStdString(), "O pneu 4 está montado no equipamento 10: desmonte-o antes de enviá-lo à manutenção "
                                             "externa.");
    }
    // Still only tire 4's dispatch 1 from setup.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRIVO_FRO.MANUTENCAO_EXTERNA WHERE CODIGO_PNEU = 4"), "1");
}

TEST_P(DispatchOperation, AFailureLeavesNothingWritten) {
    // Accounting refusal, disk error and disk full are each made to hit the dispatch insert in
    // turn.
    for (const char* setting : {fleetdb::setting::kAccountingRefusal, fleetdb::setting::kDiskError, fleetdb::setting::kDiskFull}) {
        SCOPED_TRACE(setting);
        const std::string before = dispatches();
        setSetting(setting, "MANUTENCAO_EXTERNA:INSERT");
        EXPECT_ANY_THROW(operations::storeDispatch(of(3)));
        // Cleared before the comparison, so the reads that follow and the next setting start
        // without the forced failure.
        setSetting(setting, std::nullopt);
        EXPECT_EQ(dispatches(), before);
        clearPendingInconsistencies();
    }
    // Once every forced failure has been cleared, the same dispatch is stored, showing that none
    // of them left the fleet unusable.
    EXPECT_NO_THROW(operations::storeDispatch(of(3)));
}

TEST_P(DispatchOperation, AReturnClosesTheDispatchAndAnAcceptedRetreadStartsTheNextLife) {
    // Expected text: return 2 is recorded for dispatch 2 with supplier 2, value 650.5, warranty 0
    // and refused 0; tire 6 gains life 2 dated 2024-04-20 with depth 16 and the return's codes;
    // NR_VIDA_ATUAL becomes 2 and DATA_RECUSA stays empty.
    operations::storeReturn(returnOf());
    EXPECT_EQ(returns(), "1|1|2024-02-01 00:00:00|||| 2|2|2024-04-20 00:00:00|2|650.5|0|0\n"
                         "6|1|2023-11-01 00:00:00|||||1| 6|2|2024-04-20 00:00:00|650.5|16|2|1|1|1\n"
                         "2|\n");
    EXPECT_EQ(value("SELECT OBSERVACAO FROM TRIVO_FRO.PNEUS_VIDAS WHERE CODIGO_PNEU = 6 AND NR_VIDA = 2"), "Retorno da remessa 2");
    // The tire is back: it may go again.
    EXPECT_NO_THROW(operations::storeDispatch(of(6)));
}

TEST_P(DispatchOperation, ARefusedTireKeepsItsLifeAndARepairStartsNone) {
    operations::Return refused = returnOf();
    refused.refused = true;
    refused.warranty = true;
    // The refusal is stored with warranty 1 and refused 1; no life 2 is added, NR_VIDA_ATUAL stays
    // 1, and DATA_RECUSA takes the return's date, 2024-04-20.
    operations::storeReturn(refused);
    EXPECT_EQ(returns(), "1|1|2024-02-01 00:00:00|||| 2|2|2024-04-20 00:00:00|2|650.5|1|1\n"
                         "6|1|2023-11-01 00:00:00|||||1|\n"
                         "1|2024-04-20 00:00:00\n");
    // With sequences 1 and 2 taken, this dispatch becomes 3, the one returnOf(3) names.
    write("INSERT INTO TRIVO_FRO.MANUTENCAO_EXTERNA (CODIGO_PNEU, DATA) VALUES (6, '2024-05-01 00:00:00')");
    operations::Return repair = returnOf(3);
    // 2024-05-09 lies after dispatch 3's 2024-05-01, so the date check passes.
    repair.date = QDateTime(QDate(2024, 5, 9), QTime(0, 0));
    repair.newLife = false;
    operations::storeReturn(repair);
    // newLife is false, so the repair is recorded but tire 6 keeps its single life.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRIVO_FRO.PNEUS_VIDAS WHERE CODIGO_PNEU = 6"), "1");
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA WHERE SEQUENCIAL_MANUTENCAO_EXTERNA = 3"), "1");
}

// Every refusal of a return, by the return itself and by its check beforehand (which the window runs before it
// shows the differences); the check writes nothing, and passes a return the store accepts.
TEST_P(DispatchOperation, AReturnIsRefusedWithItsMessageAndNothingWritten) {
    // The server's clock at midday of 25/04/2024, whatever the workstation's says.
    setSetting(fleetdb::setting::kClockOffset,
               std::to_string(operations::DataServidor().secsTo(QDateTime(QDate(2024, 4, 25), QTime(12, 0)))));
    // Each variant breaks one check: no date, a date before dispatch 2's 01/03/2024, and 13:00 on
    // the day the server clock reads 12:00.
    operations::Return noDate = returnOf();
    noDate.date = {};
    operations::Return early = returnOf();
    early.date = QDateTime(QDate(2024, 2, 29), QTime(0, 0));
    operations::Return ahead = returnOf();
    ahead.date = QDateTime(QDate(2024, 4, 25), QTime(13, 0));
    // Dispatch 9 does not exist, and dispatch 1 already has its return from setup; these two
    // refusals name no column, while the date refusals name DATA.
    const struct {
        operations::Return r;
        const char* message;
        const char* column;
    } cases[] = {
        {returnOf(9), "A remessa 9 não existe mais: o retorno não foi gravado.", ""},
        {returnOf(1), "A remessa 1 já tem o retorno registrado: o retorno não foi gravado.", ""},
        {noDate, "Informe a data do retorno.", "DATA"},
        {early, "A data do retorno (29/02/2024) é anterior à da remessa (01/03/2024).", "DATA"},
        {ahead, "A data do retorno (25/04/2024 13:00) é posterior à data atual do servidor (25/04/2024 12:00).", "DATA"},
    };
    for (const auto& c : cases) {
        // Both operations get every case, so checkReturn and storeReturn must give the same
        // refusal with the same message and column.
        for (const auto& [name, operation] : {std::pair<const char*, void (*)(const operations::Return&)>{"check", operations::checkReturn},
                                              {"store", operations::storeReturn}}) {
            SCOPED_TRACE(std::string(name) + ": " + c.message);
            const std::string before = returns();
            try {
                operation(c.r);
                ADD_FAILURE() << "not refused";
            } catch (const operations::Refusal& refusal) {
                EXPECT_EQ(refusal.message().toStdString(), c.message);
                EXPECT_EQ(refusal.column().toStdString(), c.column);
            }
            // Neither the check nor a refused store may write, and both are compared against the
            // same returns() text.
            EXPECT_EQ(returns(), before);
        }
    }
    const std::string before = returns();
    // A valid return passes the check, and the unchanged text shows the check wrote nothing.
    EXPECT_NO_THROW(operations::checkReturn(returnOf()));
    EXPECT_EQ(returns(), before);
    // Another program recorded the return meanwhile: the second is refused.
    auto other = another();
    // The other program closes dispatch 2 after the check passed here, so only the store's own
    // reading of the fleet can catch it.
    write(*other, "INSERT INTO TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA (SEQUENCIAL_MANUTENCAO_EXTERNA, DATA) VALUES (2, "
                  "'2024-04-19 00:00:00')");
    EXPECT_THROW(operations::storeReturn(returnOf()), operations::Refusal);
    // Tire 6 still has only life 1, because the refused store added no life.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRIVO_FRO.PNEUS_VIDAS WHERE CODIGO_PNEU = 6"), "1");
}

// A tire scrapped while away (by a program that did not check) comes back without a new life: the return is
// recorded, the tire stays in its life.
TEST_P(DispatchOperation, TheReturnOfAScrappedTireStartsNoLife) {
    // Tire 6 is scrapped on 2024-04-01 while dispatch 2 is still open.
    write("UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '2024-04-01 00:00:00', CODIGO_LOCALIZACAO = 2 WHERE CODIGO_PNEU = 6");
    operations::checkReturn(returnOf());
    // Both calls succeed; the expected text shows return 2 with refused 0, yet tire 6 keeps life 1
    // alone and NR_VIDA_ATUAL stays 1.
    operations::storeReturn(returnOf());
    EXPECT_EQ(returns(), "1|1|2024-02-01 00:00:00|||| 2|2|2024-04-20 00:00:00|2|650.5|0|0\n"
                         "6|1|2023-11-01 00:00:00|||||1|\n"
                         "1|\n");
}

TEST_P(DispatchOperation, AFailureAtAnyStatementOfAReturnLeavesNothingWritten) {
    operations::Return refused = returnOf();
    refused.refused = true;
    // A retread return writes three statements and a refused one writes two, with no PNEUS_VIDAS
    // insert, so each list names only the statements that return runs.
    const struct {
        const char* name;
        operations::Return r;
        std::vector<const char*> statements;
    } returnsMade[] = {
        {"retread", returnOf(), {"RETORNO_MANUTENCAO_EXTERNA:INSERT", "PNEUS_VIDAS:INSERT", "PNEU:UPDATE"}},
        {"refusal", refused, {"RETORNO_MANUTENCAO_EXTERNA:INSERT", "PNEU:UPDATE"}},
    };
    // Every statement of each return is failed by every setting: five statements by three
    // settings, fifteen runs.
    for (const auto& m : returnsMade) {
        for (const char* statement : m.statements) {
            for (const char* setting : {fleetdb::setting::kAccountingRefusal, fleetdb::setting::kDiskError, fleetdb::setting::kDiskFull}) {
                SCOPED_TRACE(std::string(m.name) + " failing at " + statement + " by " + setting);
                const std::string before = returns();
                setSetting(setting, statement);
                EXPECT_ANY_THROW(operations::storeReturn(m.r));
                setSetting(setting, std::nullopt);
                EXPECT_EQ(returns(), before);
                clearPendingInconsistencies();
            }
        }
    }
    // With every setting cleared, the retread return goes through.
    EXPECT_NO_THROW(operations::storeReturn(returnOf()));
}
