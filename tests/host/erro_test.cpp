// The error window and the accounting inconsistency window, through the module as a host binds it.
#include <testing/fleet.hpp>
#include <testing/scripted.hpp>

#include <engine/dataset.hpp>
#include <framework/dialogs.hpp>
#include <framework/guard.hpp>
#include <host/TF_ProcessarContabilizacaoInconsistencia.hpp>
#include <host/module.hpp>
#include <host/movpneus.h>

#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>

using namespace testing_fleet;
using framework::ScriptedDialogService;

namespace {

// Fixture for each test here: it resets the host module around every test, answers every modal
// window with OK, and collects the text the error window shows.
class ErrorWindow : public FleetFixture {
protected:
    testing_windows::ScriptedDialogs scripted;
    ScriptedDialogService* dialogs = scripted.service;
    // Grows by one entry per error window shown, so its size counts the errors shown and its index
    // gives their order.
    QStringList modalTexts; // what the error window showed each time it was shown

    void SetUp() override {
        FleetFixture::SetUp();
        // Resetting before and after each test keeps one test's F_Erro window or state from being
        // seen by the next.
        host::resetModule();
        // Answering at once with mrOk lets a modal showing return without a user, after its text
        // is recorded.
        dialogs->onModal = [this](QDialog& w) {
            if (auto* erro = qobject_cast<host::TF_Erro*>(&w)) modalTexts << erro->Memo1->toPlainText();
            return int(framework::mrOk);
        };
        DBSync(0, host(), "USER NAME=ana\n");
        // This company row is where the accounting window's upper-cased company line comes from;
        // the last test deletes it to get an empty company.
        sql(db, "INSERT INTO TRIVO_FIS.EMPRESA VALUES (1, 'Transportadora Teste Ltda')");
        addTire(1);
    }
    void TearDown() override {
        host::resetModule();
        FleetFixture::TearDown();
    }
    host::TF_Erro& erro() { return *host::module().F_Erro; }
    // Throws through framework::guarded with no parent window, so the exception takes the same
    // path to the error window as a failing query would.
    void raise(const QString& message) {
        framework::guarded(nullptr, [&] { throw std::runtime_error(message.toStdString()); });
    }
};

} // namespace

TEST_F(ErrorWindow, ShowsTheServersMessageAndKeepsTheRawText) {
    engine::Query q;
    q.sql().append("update trivo_fro.posicao set sigla_posicao = 'LONGA'");
    // The new value has five characters for a four-character column, so the update fails inside
    // guarded; the user sees the translated sentence while the technical message keeps the raw
    // column and size marker.
    framework::guarded(nullptr, [&] { q.execSql(); });
    ASSERT_EQ(modalTexts.size(), 1);
    EXPECT_EQ(modalTexts[0], "O valor informado para SIGLA_POSICAO (tabela POSICAO) é maior que o permitido (no máximo 4 caracteres).");
    EXPECT_TRUE(erro().technicalMessage().contains("POSICAO.SIGLA_POSICAO:tamanho:4"));
    // A lower-case marker is no accounting error: it is translated like any other.
    raise("ctb_online indisponível");
    EXPECT_EQ(modalTexts.size(), 2);
    EXPECT_EQ(modalTexts[1], "ctb_online indisponível");
}

TEST_F(ErrorWindow, CopiesBothLinesOfAMessageBetweenTheHeaders) {
    raise("ORA-20001: Pneu em uso.\nVerifique a posição.");
    // Triggering the action with its name as it stands fills the scripted clipboard: shown message
    // without the ORA-20001 prefix, a blank line, then the technical header and the raw text.
    erro().Copiarinformaestcnicas1->trigger();
    EXPECT_EQ(dialogs->clipboard, "****** Mensagem Exibida ******\nPneu em uso.\nVerifique a posição.\n\n"
                                  "****** Mensagem Técnica ******\nORA-20001: Pneu em uso.\nVerifique a posição.\n");
}

TEST_F(ErrorWindow, AnErrorInAModalWindowLeavesThatWindowOpen) {
    QDialog screen;
    screen.setObjectName("Tela");
    dialogs->onModal = [&](QDialog& w) {
        if (&w == &screen) {
            // Raised while the screen is itself modal, the error window opens over it and the
            // screen must still be visible afterwards.
            raise("disk I/O error");
            EXPECT_TRUE(screen.isVisible());
        } else if (auto* e = qobject_cast<host::TF_Erro*>(&w)) {
            modalTexts << e->Memo1->toPlainText();
        }
        return int(framework::mrOk);
    };
    framework::DialogService::instance().showModal(screen);
    ASSERT_EQ(modalTexts.size(), 1);
    EXPECT_TRUE(modalTexts[0].startsWith("Falha de leitura ou gravação"));
}

// Without the server's package (a connection lost, the package missing) the user still reads the module's
// message, not the driver's raw text, which stays as the technical information.
TEST_F(ErrorWindow, WithoutTheServersTranslationTheSameMessageIsShown) {
    const QStringList raws{"database is locked", "server closed the connection unexpectedly"};
    for (const QString& raw : raws) raise(raw); // translated by the server's package
    // Registering the name with null callbacks deletes the SQL function in sqlite, so the second
    // loop runs without the server's translation.
    sqlite3_create_function_v2(db, "TRIVO__PKG_ERRO__MENSAGEM_ERRO", 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
    for (const QString& raw : raws) {
        raise(raw);
        EXPECT_TRUE(erro().technicalInformation().contains(raw));
    }
    ASSERT_EQ(modalTexts.size(), 4);
    // Entries 0 and 1 come from the translated run and 2 and 3 from the run without it, so i and i
    // + 2 pair the same raw message.
    for (int i : {0, 1}) {
        EXPECT_NE(modalTexts[i], raws[i]);
        EXPECT_EQ(modalTexts[i + 2], modalTexts[i]);
    }
    EXPECT_EQ(dialogs->modalShowings("F_Erro"), 4); // one window each time, never a second over the first
}

TEST_F(ErrorWindow, AccountingErrorsListTheInconsistenciesAndClearThem) {
    // This setting makes the update on PNEU be refused as an accounting error instead of an
    // ordinary one.
    fleetdb::setSetting(db, fleetdb::setting::kAccountingRefusal, "PNEU:UPDATE");
    engine::Query update;
    update.sql().append("update trivo_fro.pneu set nr_lonas = 12");
    int rowsSeen = 0;
    dialogs->onModal = [&](QDialog& w) {
        if (auto* list = qobject_cast<host::TF_ProcessarContabilizacaoInconsistencia*>(&w)) {
            // The row count is read while the window is shown, since the check needs the window as
            // the user sees it.
            rowsSeen = list->Q_Inconsistencia.recordCount();
            EXPECT_EQ(list->footer->text(), "Total:2");
            EXPECT_EQ(list->companyLine, "TRANSPORTADORA TESTE LTDA");
        }
        return int(framework::mrOk);
    };
    framework::guarded(nullptr, [&] { update.execSql(); });
    EXPECT_EQ(rowsSeen, 2);
    EXPECT_EQ(dialogs->modalShowings("F_Erro"), 0); // no message for an accounting error
    // After the list is shown the recorded inconsistencies are gone from the table.
    EXPECT_EQ(count(db, "TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);

    // A refusal that left nothing to record shows nothing at all.
    fleetdb::setSetting(db, fleetdb::setting::kAccountingPending, "0");
    dialogs->shown.clear();
    framework::guarded(nullptr, [&] { update.execSql(); });
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(ErrorWindow, AnAccountingPathThatFailsShowsTheRawText) {
    // The server cannot record the inconsistencies: the refused save must still be seen.
    sqlite3_create_function_v2(db, "TRIVO_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA", 0, SQLITE_UTF8, nullptr,
                               nullptr, nullptr, nullptr, nullptr);
    raise("ORA-20500: CTB_ONLINE conta contábil inexistente");
    ASSERT_EQ(modalTexts.size(), 1);
    EXPECT_EQ(modalTexts[0], "ORA-20500: CTB_ONLINE conta contábil inexistente");
    EXPECT_TRUE(erro().technicalMessage().startsWith("ORA-20500: CTB_ONLINE conta contábil inexistente\n"));
    EXPECT_TRUE(erro().technicalMessage().contains("GRAVA_INCONSISTENCIA", Qt::CaseInsensitive)) << erro().technicalMessage().toStdString();
    EXPECT_EQ(dialogs->modalShowings("F_ProcessarContabilizacaoInconsistencia"), 0);
}

TEST_F(ErrorWindow, ReportPrintsWholeDescriptionsThatTheGridCuts) {
    // The server's clock three days ahead: the period is the server's date, the issue date the computer's.
    fleetdb::setSetting(db, fleetdb::setting::kClockOffset, std::to_string(3 * 86400));
    // The phrase has 42 characters, so 15 repeats give 630 and left(600) keeps 600, well past the
    // grid's cut.
    const QString longDescription = QString("Conta contábil inexistente para o evento. ").repeated(15).left(600);
    for (int i = 0; i < 100; ++i)
        sql(db, "INSERT INTO TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO VALUES (1, '2024-03-05 00:00:00', 'PNEU " +
                    std::to_string(i) + "', 'MOV', 'DOC" + std::to_string(i) + "', '" +
                    (i == 0 ? longDescription.toStdString() : std::string("Falha curta")) + "')");
    host::TF_ProcessarContabilizacaoInconsistencia window;
    ASSERT_TRUE(window.Q_Inconsistencia.active());
    // The grid's query holds only 250 of the 600 characters; the report must still print all of
    // them.
    EXPECT_EQ(window.Q_Inconsistencia.fieldByName("DESCRICAO")->asString().size(), 250);
    EXPECT_EQ(window.footer->text(), "Total:100");
    EXPECT_TRUE(window.periodLine.contains(" a "));

    QTemporaryDir output;
    const QString pdf = output.filePath("relatorio.pdf");
    {
        QPdfWriter writer(pdf);
        // The checks on the printed text below also expect a "Pag.: 2" line for the 100 rows.
        EXPECT_GE(window.renderReport(writer), 2);
    }
    QProcess text;
    // pdftotext with -layout keeps the columns on their lines, and "-" sends the text to standard
    // output; the tool must be installed.
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(20000));
    QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains("Relação Inconsistências Contabilização"));
    EXPECT_TRUE(printed.contains("Empresa: TRANSPORTADORA TESTE LTDA"));
    // The period uses the server's day, today plus three days, while the issue date below uses the
    // computer's day.
    const QString serverDay = QDate::currentDate().addDays(3).toString("dd/MM/yyyy");
    EXPECT_TRUE(printed.contains("Período: " + serverDay + " a " + serverDay)) << printed.left(600).toStdString();
    EXPECT_TRUE(printed.contains("Trivo - Sistemas Corporativos - RB"));
    EXPECT_TRUE(printed.contains("Pag.: 2"));
    EXPECT_TRUE(printed.contains("Emissão: " + QDate::currentDate().toString("dd/MM/yyyy")));
    // The whole description, over several lines of its column.
    QString flat = printed.simplified();
    EXPECT_TRUE(flat.contains(longDescription.simplified().right(60))) << printed.left(2000).toStdString();
}

TEST_F(ErrorWindow, AnUnknownCompanyLeavesTheReportsCompanyEmpty) {
    sql(db, "DELETE FROM TRIVO_FIS.EMPRESA");
    sql(db, "INSERT INTO TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO VALUES (1, '2024-03-05 00:00:00', 'PNEU 1', 'MOV', 'DOC1', 'x')");
    host::TF_ProcessarContabilizacaoInconsistencia window;
    EXPECT_TRUE(window.companyLine.isEmpty());
    QTemporaryDir output;
    const QString pdf = output.filePath("relatorio.pdf");
    {
        QPdfWriter writer(pdf);
        window.renderReport(writer);
    }
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // Counting the newlines before "Empresa:" gives that line's index; using it as both start and
    // end of section() returns that one line, e.g. three newlines before it select the fourth
    // line.
    const QString companyLine = printed.section('\n', printed.left(printed.indexOf("Empresa:")).count('\n'),
                                                printed.left(printed.indexOf("Empresa:")).count('\n'));
    // Only the label is left once the line is trimmed, so no company name was printed after it.
    EXPECT_EQ(companyLine.trimmed(), "Empresa:") << printed.left(600).toStdString();
}
