#include <testing/fleet.hpp>

#include "fleetdb/server.hpp"

using namespace testing_fleet;

class AccountingStandIn : public FleetFixture {
protected:
    void SetUp() override {
        FleetFixture::SetUp();
        sql(db, "INSERT INTO TRIVO_FIS.EMPRESA VALUES (1, 'Transportadora Teste Ltda')");
        addTire(1);
    }
    void grava() {
        sql(db, "SELECT " + fleetdb::routineSqlName("TRIVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia") + "()");
    }
    void zeraAndDelete() {
        sql(db, "SELECT " + fleetdb::routineSqlName("TRIVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia") + "()");
        sql(db, "DELETE FROM TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO");
    }
    std::string mount() { return errorOf(db, "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (TIPO_MOVIMENTO, CODIGO_PNEU, "
                                             "CODIGO_EQUIPAMENTO, CODIGO_POSICAO) VALUES ('M', 1, 10, 1)"); }
};

TEST_F(AccountingStandIn, RefusedWriteLeavesInconsistenciesThatAreRecordedAndCleared) {
    fleetdb::setSetting(db, fleetdb::setting::kAccountingRefusal, "conta_corrente_pneu:insert");
    const std::string error = mount();
    EXPECT_NE(error.find("CTB_ONLINE"), std::string::npos) << error;
    EXPECT_EQ(count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU"), 0);
    EXPECT_EQ(count(db, "TRIVO_FRO.PNEU_EQUIPAMENTO"), 0);
    EXPECT_EQ(count(db, "TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0); // pending in the session only

    grava();
    EXPECT_EQ(count(db, "TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO", "CODIGO_EMPRESA = 1 AND CHAVE = 'PNEU 1'"), 2);
    EXPECT_GT(std::stoi(*scalar(db, "SELECT MAX(LENGTH(DESCRICAO_ERRO)) FROM TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO")),
              250);

    zeraAndDelete();
    EXPECT_EQ(count(db, "TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
    grava(); // the package's state was reset: nothing left to record
    EXPECT_EQ(count(db, "TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
}

TEST_F(AccountingStandIn, OnlyTheChosenWritesFail) {
    fleetdb::setSetting(db, fleetdb::setting::kAccountingRefusal, "PNEU:UPDATE, MANUTENCAO_EXTERNA");
    EXPECT_EQ(mount(), "");
    EXPECT_NE(errorOf(db, "UPDATE TRIVO_FRO.PNEU SET NR_LONAS = 12").find("CTB_ONLINE"), std::string::npos);
    EXPECT_NE(errorOf(db, "INSERT INTO TRIVO_FRO.MANUTENCAO_EXTERNA (CODIGO_PNEU) VALUES (1)").find("CTB_ONLINE"),
              std::string::npos);
    EXPECT_EQ(errorOf(db, "DELETE FROM TRIVO_FRO.PNEU_EQUIPAMENTO"), "");

    fleetdb::setSetting(db, fleetdb::setting::kAccountingRefusal, std::nullopt);
    EXPECT_EQ(errorOf(db, "UPDATE TRIVO_FRO.PNEU SET NR_LONAS = 12"), "");
}

TEST_F(AccountingStandIn, RefusalWithoutInconsistenciesRecordsNothing) {
    fleetdb::setSetting(db, fleetdb::setting::kAccountingRefusal, "*");
    fleetdb::setSetting(db, fleetdb::setting::kAccountingPending, "0");
    EXPECT_NE(mount().find("CTB_ONLINE"), std::string::npos);
    grava();
    EXPECT_EQ(count(db, "TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
}

TEST_F(AccountingStandIn, StateIsPerConnection) {
    fleetdb::setSetting(db, fleetdb::setting::kAccountingRefusal, "*");
    EXPECT_NE(mount().find("CTB_ONLINE"), std::string::npos);
    auto other = fleetdb::Database::open(dir / "fleet");
    fleetdb::exec(other.handle(), "SELECT " +
                                      fleetdb::routineSqlName("TRIVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia") +
                                      "()");
    EXPECT_EQ(count(db, "TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
    grava();
    EXPECT_EQ(count(db, "TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO"), 2);
}
