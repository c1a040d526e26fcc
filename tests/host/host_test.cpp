// The module's entry points as a host calls them (this program makes no application object of its own: the
// module must make one), with the dialogs answered by a script.
#include <testing/fleet.hpp>
#include <testing/scripted.hpp>

#include <engine/dataset.hpp>
#include <engine/format.hpp>
#include <engine/sqlite.hpp>
#include <framework/dialogs.hpp>
#include <framework/guard.hpp>
#include <host/module.hpp>
#include <host/movpneus.h>
#include <operations/routines.hpp>

#include <QApplication>

using namespace testing_fleet;
using framework::ScriptedDialogService;

namespace {

// A host-style parameter list, one NAME=VALUE per line, read by DBSync. The load test relies on
// some of its entries: USER NAME and PASSWORD are copied to the connection, the empty SCHEMA CACHE
// DIR is dropped, DEFAULT COMPANY=9 is not taken over, and LANGUAGE=2 sets the language
// dispatcher.
const char* kFullParams = "SERVER NAME=srv\nUSER NAME=ana\nPASSWORD=segredo\nNET PROTOCOL=TNS\nOPEN MODE=READ/WRITE\n"
                          "SCHEMA CACHE SIZE=8\nLANGDRIVER=BLLT1PT0\nSQLQRYMODE=SERVER\n"
                          "SQLPASSTHRU MODE=SHARED AUTOCOMMIT\nSCHEMA CACHE TIME=-1\nMAX ROWS=-1\nBATCH COUNT=200\n"
                          "ENABLE SCHEMA CACHE=FALSE\nSCHEMA CACHE DIR=\nENABLE BCD=FALSE\nENABLE INTEGERS=FALSE\n"
                          "LIST SYNONYMS=NONE\nROWSET SIZE=20\nBLOBS TO CACHE=6144\nBLOB SIZE=4096\n"
                          "DEFAULT COMPANY=9\nLANGUAGE=2\n";

// Each test starts and ends with the module reset, so the globals that one test's DBSync creates
// are never seen by the next.
class HostTest : public FleetFixture {
protected:
    testing_windows::ScriptedDialogs scripted;
    // Declared after `scripted`, and members are initialised in declaration order, so this reads
    // an already built service.
    ScriptedDialogService* dialogs = scripted.service;

    void SetUp() override {
        FleetFixture::SetUp();
        // Runs after the base SetUp, so the fleet fixture is ready first; TearDown mirrors this
        // and clears the module before the fixture's own teardown.
        host::resetModule();
    }
    void TearDown() override {
        host::resetModule();
        FleetFixture::TearDown();
    }
    // Reaches through DataModule_Library, which is null after LibExit, so this is only usable
    // between a DBSync and a LibExit.
    engine::Connection& database1() { return host::module().DataModule_Library->Database1; }
};

} // namespace

TEST_F(HostTest, LoadCreatesTheGlobalObjectsInOrderAndDBSyncBindsTheConnection) {
    // A format different from the module's own, so the check below shows that loading the module
    // overwrote it.
    engine::setShortDateFormat("yyyy-mm-dd"); // whatever was there before the module loaded
    DBSync(0, host(), kFullParams);
    ASSERT_NE(qApp, nullptr); // the module made the application object its windows need
    const auto& m = host::module();
    EXPECT_EQ(m.lifecycle, (QStringList{"create F_PesquisaGlobal", "create F_PesquisaGlobal2", "create F_PesquisaGlobal5",
                                        "create F_Erro", "create DataModule_Library"}));
    EXPECT_EQ(engine::shortDateFormat(), "dd/mm/yyyy"); // set at load, read by every date conversion
    // The module's connection wraps the host's own handle rather than opening a second one.
    EXPECT_EQ(engine::nativeHandle(database1()), db);
    EXPECT_EQ(database1().param("USER NAME"), "ana");
    EXPECT_EQ(database1().param("PASSWORD"), "segredo");
    EXPECT_FALSE(database1().hasParam("OBJECT MODE"));     // the host's list lacks it
    EXPECT_FALSE(database1().hasParam("SCHEMA CACHE DIR")); // given empty
    EXPECT_EQ(database1().param("DEFAULT COMPANY"), "1");   // the module's own setting is kept
    EXPECT_EQ(m.DataModule_Library->siLangDispatcher_Main.activeLanguage(), 2);
    // Agrees with the kept DEFAULT COMPANY of 1, not the host's 9.
    EXPECT_EQ(operations::EmpresaPadrao().toString(), "1");
}

TEST_F(HostTest, LanguageFallsBackToPortuguese) {
    struct Case {
        const char* line;
        int language;
    };
    // A missing key, text, an empty value and a valid number: only the number is used, and every
    // other case falls back to language 1. Each pass calls DBSync again on the same loaded module.
    for (const Case& c : {Case{"", 1}, Case{"LANGUAGE=abc\n", 1}, Case{"LANGUAGE=3\n", 3}, Case{"LANGUAGE=\n", 1}}) {
        DBSync(0, host(), c.line);
        EXPECT_EQ(host::module().DataModule_Library->siLangDispatcher_Main.activeLanguage(), c.language) << c.line;
    }
}

TEST_F(HostTest, SecondDBSyncClosesTheDataSets) {
    DBSync(0, host(), kFullParams);
    engine::Query q;
    q.sql().append("select 1 from dual");
    // Opened while the first binding is in force; the second DBSync must leave it inactive.
    q.open();
    DBSync(0, host(), kFullParams);
    EXPECT_FALSE(q.active());
}

// `local` carries 500 ms, so every value here has a sub-second part and only whole seconds count
// at the 10800/10801 boundaries.
TEST(ClockCheck, ThreeHoursEitherWayAtSecondResolution) {
    const QDateTime local(QDate(2026, 12, 12), QTime(12, 0, 0, 500));
    // The server time is `seconds` away from local, with the local window before and after the
    // server's answer collapsed to one instant.
    auto off = [&](qint64 seconds) { return host::clockTooFarOff(local.addSecs(seconds), local, local); };
    EXPECT_FALSE(off(0));
    EXPECT_FALSE(off(10800));
    EXPECT_FALSE(off(-10800));
    EXPECT_TRUE(off(10801));
    EXPECT_TRUE(off(-10801));
    // A second ticking while the server answered does not count against it.
    EXPECT_FALSE(host::clockTooFarOff(local.addSecs(-10800), local, local.addSecs(1)));
    EXPECT_FALSE(host::clockTooFarOff(local.addSecs(10800), local.addSecs(-1), local));
}

TEST_F(HostTest, ModalScreenOnlyWithinThreeHoursOfTheServerClock) {
    DBSync(0, host(), kFullParams);
    struct Case {
        const char* offset;
        bool shown;
    };
    // The offsets are 10802 rather than 10801. Real clocks can tick during the call, and then
    // 10801 off one end of the window is within 10800 of the other, as the last ClockCheck cases
    // show.
    for (const Case& c : {Case{"0", true}, Case{"10800", true}, Case{"-10800", true}, Case{"10802", false},
                          Case{"-10802", false}}) {
        // The fleet's server clock then reads this many seconds from the local one, as
        // DataServidor shows in SharedRoutines.
        fleetdb::setSetting(db, fleetdb::setting::kClockOffset, c.offset);
        dialogs->shown.clear();
        ex_movimentacao_pneu(0, true);
        EXPECT_EQ(dialogs->modalShowings("F_Movimentacao_Pneus"), c.shown ? 1 : 0) << c.offset;
        EXPECT_EQ(dialogs->messages(), c.shown ? QStringList{}
                                               : QStringList{"Data/hora do servidor é muito diferente do computador local."})
            << c.offset;
        // After a modal showing, the module's pointer is null again.
        EXPECT_TRUE(host::module().F_Movimentacao_Pneus.isNull()) << "the modal screen is freed";
    }
}

TEST_F(HostTest, NonModalScreensLiveOnWithoutAClockCheck) {
    DBSync(0, host(), kFullParams);
    // A day off, far past the three-hour limit, yet no message: only the modal path checks the
    // clock.
    fleetdb::setSetting(db, fleetdb::setting::kClockOffset, "86400");
    ex_movimentacao_pneu(0, false);
    QPointer<movement::Tf_Movimentacao_Pneus> first = host::module().F_Movimentacao_Pneus;
    ex_movimentacao_pneu(0, false);
    QPointer<movement::Tf_Movimentacao_Pneus> second = host::module().F_Movimentacao_Pneus;
    ASSERT_TRUE(first && second);
    // Each non-modal call makes a new window, and the module's pointer follows the latest one.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isVisible() && second->isVisible());
    EXPECT_EQ(second->windowTitle(), "Movimentação Pneus");
    EXPECT_TRUE(dialogs->shown.empty());
    second->close(); // closing hides it; it stays alive
    EXPECT_FALSE(second.isNull());
    // Nothing frees a non-modal screen, so the test deletes it itself.
    delete first.data();
}

TEST_F(HostTest, LibExitFreesInOrderAndLeavesTheHostsConnection) {
    DBSync(0, host(), kFullParams);
    ex_movimentacao_pneu(0, false);
    QPointer<movement::Tf_Movimentacao_Pneus> screen = host::module().F_Movimentacao_Pneus;
    LibExit();
    const auto& m = host::module();
    // The first five entries are the creations made by DBSync; the frees that follow run in the
    // same order.
    EXPECT_EQ(m.lifecycle.mid(5), (QStringList{"free F_PesquisaGlobal", "free F_PesquisaGlobal2", "free F_PesquisaGlobal5",
                                               "free F_Erro", "free DataModule_Library"}));
    EXPECT_EQ(m.F_Erro, nullptr);
    EXPECT_EQ(m.DataModule_Library, nullptr);
    EXPECT_FALSE(screen.isNull()); // a non-modal screen is not freed
    EXPECT_EQ(scalar(db, "SELECT 1"), "1"); // the host's connection stays open
    // The module must be loaded again before further use: calls fail cleanly.
    DBSync(0, host(), kFullParams);
    ex_movimentacao_pneu(0, true);
    LibExit();
    // DBSync after LibExit creates no data module again.
    EXPECT_EQ(host::module().DataModule_Library, nullptr);
    delete screen.data();
}

TEST_F(HostTest, SharedRoutines) {
    DBSync(0, host(), kFullParams);
    sql(db, "INSERT INTO TRIVO_FIS.EMPRESA VALUES (1, 'Transportes Ávila Ltda'); "
            "INSERT INTO TRIVO_FRO.MOTIVO_RETIRADA_PNEU VALUES (1, 'DESGASTE')");
    fleetdb::setSetting(db, fleetdb::setting::kClockOffset, "3600");
    const qint64 ahead = QDateTime::currentDateTime().secsTo(operations::DataServidor());
    // Allows two seconds for the time between reading the local clock and asking the server.
    EXPECT_NEAR(static_cast<double>(ahead), 3600, 2);
    EXPECT_EQ(operations::NomeEmpresa(1).toStdString(), "TRANSPORTES ÁVILA LTDA");
    EXPECT_EQ(operations::NomeEmpresa(2), "");
    EXPECT_EQ(operations::BuscaValor("trivo_fro.Motivo_Retirada_Pneu", "descricao", "codigo_motivo", {}, 1).toString(), "DESGASTE");
    EXPECT_FALSE(operations::BuscaValor("trivo_fro.Motivo_Retirada_Pneu", "descricao", "codigo_motivo", {}, 7).isValid());
    // A table or field name carrying more SQL is refused with an EngineError rather than run.
    EXPECT_THROW(operations::BuscaValor("trivo_fro.Pneu; DELETE FROM trivo_fro.Pneu", "descricao", "codigo_motivo", {}, 1),
                 engine::EngineError);
    EXPECT_THROW(operations::BuscaValor("trivo_fro.Motivo_Retirada_Pneu", "descricao FROM x --", "codigo_motivo", {}, 1),
                 engine::EngineError);
    // A condition's values are bound; a condition that carries text of its own, a subquery or a union is refused.
    EXPECT_EQ(operations::BuscaValor("trivo_fro.Motivo_Retirada_Pneu", "descricao", "codigo_motivo",
                                     {"descricao like :inicio and codigo_motivo <> :outro", {{"inicio", "DES%"}, {"outro", 9}}}, 1)
                  .toString(),
              "DESGASTE");
    for (const char* hostile : {"descricao like 'DES%'", "1=1) union select razao_social from trivo_fis.empresa where (1=1",
                                "codigo_motivo in (select 1 from dual)", "1=1; delete from trivo_fro.pneu", "1=1 -- x"})
        EXPECT_THROW(operations::BuscaValor("trivo_fro.Motivo_Retirada_Pneu", "descricao", "codigo_motivo", {hostile, {}}, 1),
                     engine::EngineError)
            << hostile;
    // The row is still there, so none of the refused statements reached the table.
    EXPECT_EQ(count(db, "TRIVO_FRO.MOTIVO_RETIRADA_PNEU"), 1);
    database1().close();
    // With Database1 closed the lookup fails, and the routine returns an empty value instead of
    // throwing.
    EXPECT_EQ(operations::EmpresaPadrao().toString(), ""); // every error is an empty result
}

TEST_F(HostTest, EscapingErrorsReachTheErrorWindow) {
    DBSync(0, host(), kFullParams);
    // An exception escaping a guarded action is shown modally in F_Erro, which keeps its text.
    framework::guarded(nullptr, [] { throw std::runtime_error("NOT NULL constraint failed: PNEU.NR_VIDA_ATUAL"); });
    EXPECT_EQ(dialogs->modalShowings("F_Erro"), 1);
    EXPECT_EQ(host::module().F_Erro->technicalMessage(), "NOT NULL constraint failed: PNEU.NR_VIDA_ATUAL");
    framework::guarded(nullptr, [] { framework::abortSilently(); });
    // abortSilently escapes too but opens no error window: the count stays at 1.
    EXPECT_EQ(dialogs->modalShowings("F_Erro"), 1);
}
