// The dispatch to an outside retreader on its own, without any window: what it writes, what it refuses, on
// the fleet as it is when it runs, and that a failure leaves nothing written.
#include <testing/connected.hpp>

#include <operations/external.hpp>

#include <fleetdb/server.hpp>

#include <gtest/gtest.h>

using namespace testing_fleet;
using operations::Dispatch;

namespace {

// Tire 3 in stock; tire 4 came back from a retreader; tire 6 is away at one.
class DispatchOperation : public testing_engine::ConnectedFixture {
protected:
    void SetUp() override {
        ConnectedFixture::SetUp();
        sql(db, R"(
            INSERT INTO TRIVO_MAT.FORNECEDOR VALUES (2, 'RECAPADORA CENTRO');
            INSERT INTO TRIVO_FRO.ALMOXARIFADO_AUTOMOTIVO VALUES (1, 'ALMOXARIFADO CENTRAL');
            INSERT INTO TRIVO_FRO.BORRACHA VALUES (1, 'PRÉ-MOLDADA');
            INSERT INTO TRIVO_FRO.TIPO_SERVICO VALUES (1, 'RECAPAGEM');
        )");
        for (int t : {3, 4, 6}) addTire(t);
        sql(db, "INSERT INTO TRIVO_FRO.MANUTENCAO_EXTERNA (CODIGO_PNEU, DATA) VALUES (4, '2024-01-10 00:00:00'), "
                "(6, '2024-03-01 00:00:00')");
        sql(db, "INSERT INTO TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA (SEQUENCIAL_MANUTENCAO_EXTERNA, DATA) VALUES (1, "
                "'2024-02-01 00:00:00')");
    }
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
    std::string dispatches() {
        return scalar(db, "SELECT GROUP_CONCAT(SEQUENCIAL_MANUTENCAO_EXTERNA || ':' || CODIGO_PNEU || ':' || DATA, ' ') FROM "
                          "TRIVO_FRO.MANUTENCAO_EXTERNA")
            .value_or("");
    }
};

} // namespace

TEST_F(DispatchOperation, StoresTheDispatchWithItsNumberFromTheDatabase) {
    operations::storeDispatch(of(3));
    EXPECT_EQ(scalar(db, "SELECT SEQUENCIAL_MANUTENCAO_EXTERNA || '|' || CODIGO_PNEU || '|' || DATA || '|' || NUMERO_DOCUMENTO "
                         "|| '|' || CODIGO_ALMOXARIFADO || '|' || CODIGO_FORNECEDOR || '|' || CODIGO_BORRACHA || '|' || "
                         "CODIGO_DESENHO || '|' || CODIGO_SERVICO || '|' || PROFUNDIDADE_SULCO || '|' || ALTURA FROM "
                         "TRIVO_FRO.MANUTENCAO_EXTERNA WHERE CODIGO_PNEU = 3"),
              "3|3|2024-05-06 00:00:00|4711|1|2|1|1|1|3.5|1020");
    // Codes the user left empty stay empty; a tire back from its retreader goes again.
    Dispatch bare;
    bare.tire = 4;
    operations::storeDispatch(bare);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) || '|' || IFNULL(MAX(DATA), '-') || '|' || IFNULL(MAX(CODIGO_FORNECEDOR), '-') FROM "
                         "TRIVO_FRO.MANUTENCAO_EXTERNA WHERE CODIGO_PNEU = 4"),
              "2|2024-01-10 00:00:00|-");
}

TEST_F(DispatchOperation, RefusedWithItsMessageAndNothingWritten) {
    const struct {
        qint64 tire;
        const char* message;
    } cases[] = {
        {0, "Código não encontrado"},
        {99, "Código não encontrado"},
        {6, "O pneu 6 já está em manutenção externa (remessa 2, de 01/03/2024): registre o retorno dessa remessa antes "
            "de enviá-lo de novo."},
    };
    for (const auto& c : cases) {
        const std::string before = dispatches();
        try {
            operations::storeDispatch(of(c.tire));
            ADD_FAILURE() << c.tire << " not refused";
        } catch (const operations::Refusal& r) {
            EXPECT_EQ(r.message().toStdString(), c.message);
            EXPECT_EQ(r.column(), "CODIGO_PNEU");
        }
        EXPECT_EQ(dispatches(), before);
    }
}

// The tire's state is read inside the unit: a dispatch another program stored since counts.
TEST_F(DispatchOperation, AnotherProgramDispatchedTheTireMeanwhile) {
    auto other = fleetdb::Database::open(dir / "fleet");
    sql(other.handle(), "INSERT INTO TRIVO_FRO.MANUTENCAO_EXTERNA (CODIGO_PNEU, DATA) VALUES (3, '2024-05-01 00:00:00')");
    EXPECT_THROW(operations::storeDispatch(of(3)), operations::Refusal);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM TRIVO_FRO.MANUTENCAO_EXTERNA WHERE CODIGO_PNEU = 3"), "1");
}

TEST_F(DispatchOperation, AFailureLeavesNothingWritten) {
    for (const char* setting : {fleetdb::setting::kAccountingRefusal, fleetdb::setting::kDiskError, fleetdb::setting::kDiskFull}) {
        SCOPED_TRACE(setting);
        const std::string before = dispatches();
        fleetdb::setSetting(db, setting, "MANUTENCAO_EXTERNA:INSERT");
        EXPECT_ANY_THROW(operations::storeDispatch(of(3)));
        fleetdb::setSetting(db, setting, std::nullopt);
        EXPECT_EQ(dispatches(), before);
        sql(db, "SELECT TRIVO_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA()");
    }
    EXPECT_NO_THROW(operations::storeDispatch(of(3)));
}
