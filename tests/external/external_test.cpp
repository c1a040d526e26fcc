// Sending a tire to an outside retreader from the movement screen, through the dispatch window as a user fills
// it, on a small fleet; the database is checked afterwards.
#include <testing/connected.hpp>
#include <testing/fleet.hpp>
#include <testing/scripted.hpp>

#include <external/TF_Manutencao_Externa.hpp>
#include <external/TF_Manutencao_Externa_Detalhe.hpp>
#include <external/TF_Manutencao_Externa_Divergencia.hpp>
#include <external/TF_Manutencao_Externa_Retorno.hpp>
#include <external/TF_Pneus_Manutencao_Externa.hpp>
#include <history/TF_Consulta_Ficha_Historica_Pneu.hpp>
#include <register/TF_Pneu.hpp>
#include <framework/TF_PesquisaGlobal.hpp>
#include <framework/dialogs.hpp>
#include <movement/Tf_Movimentacao_Pneus.hpp>
#include <operations/movement.hpp>

#include <fleetdb/server.hpp>

#include <QApplication>
#include <QTest>

using namespace testing_fleet;
using external::TF_Manutencao_Externa_Detalhe;
using external::TF_Manutencao_Externa_Retorno;
using external::TF_Pneus_Manutencao_Externa;
using framework::ScriptedDialogService;

namespace {

// Tire 1 mounted on equipment 10; tires 3 and 4 in stock; tire 6 in stock but away at a retreader.
class Dispatching : public testing_engine::ConnectedFixture {
protected:
    testing_windows::ScriptedDialogs scripted;
    ScriptedDialogService* dialogs = scripted.service;
    testing_windows::CollectedErrors collected;
    framework::TF_PesquisaGlobal search;
    std::unique_ptr<movement::Tf_Movimentacao_Pneus> screen;
    std::map<QString, std::function<int(QDialog&)>> windows; // what the user does in each window, by name

    void SetUp() override {
        ConnectedFixture::SetUp();
        sql(db, R"(
            INSERT INTO TRIVO_MAT.FORNECEDOR VALUES (2, 'RECAPADORA CENTRO');
            INSERT INTO TRIVO_FRO.ALMOXARIFADO_AUTOMOTIVO VALUES (1, 'ALMOXARIFADO CENTRAL');
            INSERT INTO TRIVO_FRO.BORRACHA VALUES (1, 'PRÉ-MOLDADA');
            INSERT INTO TRIVO_FRO.DESENHO VALUES (2, 'BLOCO');
            INSERT INTO TRIVO_FRO.TIPO_SERVICO VALUES (1, 'RECAPAGEM'), (4, 'CONSERTO');
        )");
        for (int t : {1, 3, 4, 6}) {
            addTire(t);
            addLife(t, 1, "2024-01-01 00:00:00");
        }
        move(1, "M", "2024-02-01 08:00:00", 1);
        sql(db, "INSERT INTO TRIVO_FRO.MANUTENCAO_EXTERNA (CODIGO_PNEU, DATA) VALUES (6, '2024-04-01 00:00:00')");
        framework::registerPesquisaGlobal(&search);
        dialogs->onModal = [this](QDialog& w) {
            auto it = windows.find(w.objectName());
            return it == windows.end() ? int(framework::mrCancel) : it->second(w);
        };
        screen = std::make_unique<movement::Tf_Movimentacao_Pneus>();
        ASSERT_TRUE(testing_windows::showActive(*screen));
    }
    void TearDown() override {
        screen.reset();
        framework::registerPesquisaGlobal(nullptr);
        ConnectedFixture::TearDown();
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    static void press(int key) {
        QTest::keyClick(focused(), Qt::Key(key));
        QCoreApplication::processEvents();
    }
    // Types into the focused edit, replacing what it holds, and leaves it with Tab.
    static void enter(const QString& text) {
        if (auto* e = qobject_cast<QLineEdit*>(focused())) e->selectAll();
        QTest::keyClicks(focused(), text);
        press(Qt::Key_Tab);
    }
    // The user works in a tire grid, on `tire`, and presses "&Recapar".
    void recapFrom(QAbstractItemView* grid, engine::Query& list, int tire) {
        ASSERT_TRUE(list.locate("CODIGO_PNEU", {tire}));
        grid->setFocus(Qt::MouseFocusReason);
        screen->B_Recapar->click();
    }
    std::string dispatchOf(int tire) {
        return scalar(db, "SELECT GROUP_CONCAT(IFNULL(NUMERO_DOCUMENTO, '-') || '|' || DATA || '|' || IFNULL(CODIGO_ALMOXARIFADO, '-') || "
                          "'|' || IFNULL(CODIGO_FORNECEDOR, '-') || '|' || IFNULL(CODIGO_BORRACHA, '-') || '|' || "
                          "IFNULL(CODIGO_DESENHO, '-') || '|' || IFNULL(CODIGO_SERVICO, '-') || '|' || "
                          "IFNULL(PROFUNDIDADE_SULCO, '-') || '|' || IFNULL(ALTURA, '-'), ' ') FROM "
                          "TRIVO_FRO.MANUTENCAO_EXTERNA WHERE CODIGO_PNEU = " + std::to_string(tire))
            .value_or("");
    }
    static QStringList codes(engine::Query& q) {
        QStringList out;
        for (q.first(); !q.eof(); q.next()) out << q.fieldByName("CODIGO_PNEU")->asString();
        return out;
    }
    const std::string today = QDate::currentDate().toString("yyyy-MM-dd").toStdString() + " 00:00:00";
};

} // namespace

// From the mounted list: the window opens on the document with today's date and the tire; every field typed
// with the keyboard. A mounted tire is refused (it is dismounted first) with the focus on the tire; the same
// dispatch for a tire in stock is stored, and that tire is away, out of the available list, until its return.
TEST_F(Dispatching, TypedInFullAMountedTireRefusedAStockTireSaved) {
    windows["F_Manutencao_Externa_Detalhe"] = [&](QDialog& w) {
        auto& d = static_cast<TF_Manutencao_Externa_Detalhe&>(w);
        EXPECT_EQ(d.windowTitle(), "Detalhes Remessa Manutenção Externa");
        EXPECT_EQ(focused(), d.DBEdit1);
        EXPECT_EQ(d.DBEdit2->text(), "1");
        EXPECT_EQ(d.Label11->text(), ""); // until the tire edit is left
        EXPECT_EQ(d.MorvinDBDateTimeEdit1->text(), QDate::currentDate().toString("dd/MM/yyyy")); // a day, no time mask
        enter("4711");
        press(Qt::Key_Tab); // the date as given
        press(Qt::Key_Tab); // the tire as given: checked on leaving
        EXPECT_EQ(d.Label11->text(), "SER1 MICHELIN 295/80R22.5 LISO");
        for (const char* code : {"1", "2", "1", "2", "1"}) enter(code);
        EXPECT_EQ(d.Label12->text(), "ALMOXARIFADO CENTRAL");
        EXPECT_EQ(d.Label13->text(), "RECAPADORA CENTRO");
        EXPECT_EQ(d.Label14->text(), "PRÉ-MOLDADA");
        EXPECT_EQ(d.Label16->text(), "BLOCO");
        EXPECT_EQ(d.Label17->text(), "RECAPAGEM");
        enter("3,5");
        enter("1020");
        d.B_Grava->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(dialogs->messages().last(),
                  "O pneu 1 está montado no equipamento 10: desmonte-o antes de enviá-lo à manutenção externa.");
        EXPECT_EQ(focused(), d.DBEdit2);
        enter("4");
        d.B_Grava->click();
        EXPECT_FALSE(d.isVisible());
        return int(framework::mrOk);
    };
    recapFrom(screen->wwDBGrid2, screen->Q_Pneu_Montado, 1);
    EXPECT_EQ(dispatchOf(1), "");
    EXPECT_EQ(dispatchOf(4), "4711|" + today + "|1|2|1|2|1|3.5|1020");
    EXPECT_EQ(codes(screen->Q_Pneu_Montado), QStringList{"1"});
    EXPECT_EQ(codes(screen->Q_Pneu), QStringList{"3"});
    EXPECT_EQ(collected.messages.join("\n").toStdString(), "");
    // Returned repaired, without a new life: back in the available list, in the life it had.
    windows["F_Manutencao_Externa_Retorno"] = [&](QDialog& w) {
        auto& r = static_cast<TF_Manutencao_Externa_Retorno&>(w);
        r.CheckNovaVida->click();
        r.B_Grava->click();
        return int(framework::mrOk);
    };
    windows["F_Pneus_Manutencao_Externa"] = [&](QDialog& w) {
        EXPECT_TRUE(static_cast<TF_Pneus_Manutencao_Externa&>(w).DBGrid1->dataSet()->locate("CODIGO_PNEU", {4}));
        static_cast<TF_Pneus_Manutencao_Externa&>(w).B_Retorno->click();
        return int(framework::mrCancel);
    };
    screen->b_manutencao->click();
    EXPECT_EQ(codes(screen->Q_Pneu), (QStringList{"3", "4"}));
    EXPECT_EQ(scalar(db, "SELECT NR_VIDA_ATUAL FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 4"), "1");
}

// Leaving a dispatch or a return the user did not touch asks nothing and writes nothing (the date and tire the
// window filled in are no changes); after a change the question's Enter answers what writes nothing; text that
// is no value never keeps the user in.
TEST_F(Dispatching, LeavingAsksOnlyAboutWhatTheUserChanged) {
    const auto questions = [&] {
        std::vector<int> defaults;
        for (const auto& shown : dialogs->shown)
            if (shown.text == "Dados alterados. Deseja gravar o registro?") defaults.push_back(shown.defaultButton);
        return defaults;
    };
    auto escape = [](QDialog& w) {
        QTest::keyClick(focused() ? focused() : &w, Qt::Key_Escape);
        QCoreApplication::processEvents();
    };
    windows["F_Manutencao_Externa_Detalhe"] = [&](QDialog& w) {
        escape(w);
        EXPECT_FALSE(w.isVisible());
        return int(framework::mrCancel);
    };
    recapFrom(screen->wwDBGrid3, screen->Q_Pneu, 3);
    EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->messages().join("\n").toStdString();

    windows["F_Manutencao_Externa_Detalhe"] = [&](QDialog& w) {
        auto& d = static_cast<TF_Manutencao_Externa_Detalhe&>(w);
        enter("4711");
        escape(w); // the question; the script answers with its default, as Enter does
        EXPECT_TRUE(w.isVisible());
        d.MorvinDBDateTimeEdit1->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(d.MorvinDBDateTimeEdit1, "31022024");
        dialogs->answers = {framework::mrNo};
        d.B_Sair->click();
        EXPECT_FALSE(w.isVisible());
        return int(framework::mrCancel);
    };
    recapFrom(screen->wwDBGrid3, screen->Q_Pneu, 3);
    EXPECT_EQ(questions(), (std::vector<int>{framework::mrNo, framework::mrNo}));
    EXPECT_EQ(dispatchOf(3), "");

    dialogs->shown.clear();
    windows["F_Manutencao_Externa_Retorno"] = [&](QDialog& w) {
        escape(w);
        EXPECT_FALSE(w.isVisible());
        return int(framework::mrCancel);
    };
    windows["F_Pneus_Manutencao_Externa"] = [&](QDialog& w) {
        static_cast<TF_Pneus_Manutencao_Externa&>(w).B_Retorno->click();
        return int(framework::mrCancel);
    };
    screen->b_manutencao->click();
    EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->messages().join("\n").toStdString();
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA"), "0");
    EXPECT_EQ(collected.messages.join("\n").toStdString(), "");
}

// A value typed that is no number or date, or a number no depth can be, is refused by the save, which names the
// field and puts the focus on it, and stores nothing; a date typed without its time is that day.
TEST_F(Dispatching, TheSaveRefusesATextThatIsNoValue) {
    windows["F_Manutencao_Externa_Detalhe"] = [&](QDialog& w) {
        auto& d = static_cast<TF_Manutencao_Externa_Detalhe&>(w);
        d.DBEdit6->setFocus(Qt::TabFocusReason);
        enter("12a"); // refused on leaving
        EXPECT_EQ(dialogs->messages().value(0), "Profundidade Sulco: '12a' não é um valor numérico válido.");
        QCoreApplication::processEvents();
        EXPECT_EQ(focused(), d.DBEdit6);
        d.MorvinDBDateTimeEdit1->setFocus(Qt::TabFocusReason);
        d.B_Grava->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(dialogs->messages().value(1), "Profundidade Sulco: '12a' não é um valor numérico válido.");
        EXPECT_EQ(focused(), d.DBEdit6);
        enter("-3"); // a number, but no depth: the operation refuses it and the focus goes to its field
        d.B_Grava->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(dialogs->messages().last(), "A profundidade do sulco deve estar entre 0 e 999.999.999.999.999: -3.");
        EXPECT_EQ(focused(), d.DBEdit6);
        enter("12");
        d.MorvinDBDateTimeEdit1->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(d.MorvinDBDateTimeEdit1, "01122024");
        d.B_Grava->click();
        EXPECT_FALSE(d.isVisible());
        return int(framework::mrOk);
    };
    recapFrom(screen->wwDBGrid3, screen->Q_Pneu, 3);
    EXPECT_EQ(dispatchOf(3), "-|2024-12-01 00:00:00|-|-|-|-|-|12|-");
    EXPECT_EQ(collected.messages.join("\n").toStdString(), "");
}

// Records that cannot be opened (a table gone, a server lost) show the failure and leave the screen usable.
TEST_F(Dispatching, RecordsThatCannotBeOpenedLeaveTheScreenUsable) {
    sql(db, "ALTER TABLE TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA RENAME TO RETORNO_FORA");
    recapFrom(screen->wwDBGrid3, screen->Q_Pneu, 3);
    EXPECT_FALSE(collected.messages.isEmpty());
    EXPECT_EQ(dialogs->modalShowings("F_Manutencao_Externa_Detalhe"), 0);
    sql(db, "ALTER TABLE TRIVO_FRO.RETORNO_FORA RENAME TO RETORNO_MANUTENCAO_EXTERNA");
    screen->refreshLists();
    windows["F_Manutencao_Externa_Detalhe"] = [&](QDialog& w) {
        static_cast<TF_Manutencao_Externa_Detalhe&>(w).B_Grava->click();
        return int(framework::mrOk);
    };
    recapFrom(screen->wwDBGrid3, screen->Q_Pneu, 3);
    EXPECT_EQ(dispatchOf(3), "-|" + today + "|-|-|-|-|-|-|-");
}

// From the available list, with unknown codes refused on leaving and the searches.
TEST_F(Dispatching, CodeChecksAndSearchesFromTheAvailableList) {
    windows["F_PesquisaGlobal"] = [&](QDialog& w) {
        auto& p = static_cast<framework::TF_PesquisaGlobal&>(w);
        if (!p.Query.locate("Código", {4})) return int(framework::mrCancel); // the service CONSERTO
        p.B_OK->click();
        return w.result();
    };
    windows["F_Manutencao_Externa_Detalhe"] = [&](QDialog& w) {
        auto& d = static_cast<TF_Manutencao_Externa_Detalhe&>(w);
        EXPECT_EQ(d.DBEdit2->text(), "3");
        d.DBEdit4->setFocus(Qt::TabFocusReason);
        enter("9"); // no such retreader
        EXPECT_EQ(dialogs->messages().last(), "Código não encontrado");
        EXPECT_EQ(focused(), d.DBEdit4);
        EXPECT_EQ(d.Label13->text(), "");
        enter("2");
        EXPECT_EQ(d.Label13->text(), "RECAPADORA CENTRO");
        // The service by its search, from F3 in its edit; the point's search cancelled changes nothing.
        d.DBEdit7->setFocus(Qt::TabFocusReason);
        press(Qt::Key_F3);
        EXPECT_EQ(d.Label17->text(), "CONSERTO");
        d.SpeedButton2->click();
        EXPECT_EQ(d.DBEdit3->text(), "");
        QApplication::setActiveWindow(&d); // back from the search, as a window manager makes it
        // A tire code that does not exist stops the save that left it.
        d.DBEdit2->setFocus(Qt::TabFocusReason);
        d.DBEdit2->selectAll();
        QTest::keyClicks(d.DBEdit2, "77");
        const auto shown = dialogs->messages().size();
        d.B_Grava->click();
        EXPECT_EQ(dialogs->messages().size(), shown + 1);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(focused(), d.DBEdit2);
        enter("3");
        d.B_Grava->click();
        return int(framework::mrOk);
    };
    recapFrom(screen->wwDBGrid3, screen->Q_Pneu, 3);
    EXPECT_EQ(dispatchOf(3), "-|" + today + "|-|2|-|-|4|-|-");
    EXPECT_EQ(codes(screen->Q_Pneu), QStringList{"4"});
    EXPECT_EQ(collected.messages.join("\n").toStdString(), "");
}

// "&Novo" saves and starts the next dispatch in the same window; the second one, for a tire away already, is
// refused and "&Sair" then asks: Cancel stays, No discards.
TEST_F(Dispatching, NovoTheRefusalsAndSair) {
    windows["F_Manutencao_Externa_Detalhe"] = [&](QDialog& w) {
        auto& d = static_cast<TF_Manutencao_Externa_Detalhe&>(w);
        d.B_Novo->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(dispatchOf(4), "-|" + today + "|-|-|-|-|-|-|-"); // the first one stored at once
        EXPECT_EQ(d.DBEdit2->text(), ""); // a new, empty dispatch
        EXPECT_EQ(focused(), d.DBEdit1);
        d.DBEdit2->setFocus(Qt::TabFocusReason);
        enter("6"); // the tire is known, but away
        d.B_Grava->click();
        EXPECT_EQ(dialogs->messages().last().left(42), "O pneu 6 já está em manutenção externa (re");
        EXPECT_TRUE(d.isVisible());
        dialogs->answers = {framework::mrCancel};
        d.B_Sair->click();
        EXPECT_TRUE(d.isVisible());
        dialogs->answers = {framework::mrNo};
        d.B_Sair->click();
        EXPECT_FALSE(d.isVisible());
        return int(framework::mrCancel);
    };
    recapFrom(screen->wwDBGrid3, screen->Q_Pneu, 4);
    EXPECT_EQ(dispatchOf(4), "-|" + today + "|-|-|-|-|-|-|-");
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM TRIVO_FRO.MANUTENCAO_EXTERNA WHERE CODIGO_PNEU = 6"), "1");
    EXPECT_EQ(dialogs->messages().filter("Dados alterados. Deseja gravar o registro?").size(), 2);
}

// "&Sair" answered Yes saves; a refusal by the database keeps the window open with the values for a retry.
TEST_F(Dispatching, ADatabaseRefusalKeepsTheWindowForARetry) {
    fleetdb::setSetting(db, fleetdb::setting::kDiskFull, "MANUTENCAO_EXTERNA:INSERT");
    windows["F_Manutencao_Externa_Detalhe"] = [&](QDialog& w) {
        auto& d = static_cast<TF_Manutencao_Externa_Detalhe&>(w);
        enter("99");
        d.B_Grava->click();
        EXPECT_EQ(collected.messages.size(), 1);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.DBEdit1->text(), "99");
        fleetdb::setSetting(db, fleetdb::setting::kDiskFull, std::nullopt);
        dialogs->answers = {framework::mrYes};
        d.B_Sair->click();
        EXPECT_FALSE(d.isVisible());
        return int(framework::mrOk);
    };
    recapFrom(screen->wwDBGrid3, screen->Q_Pneu, 4);
    EXPECT_EQ(dispatchOf(4), "99|" + today + "|-|-|-|-|-|-|-");
}

// The tires away, from the screen: tire 6's return, with what came back differing from what was sent; going
// back from the differences, then confirming them; the accepted retread is the tire's second life, and the tire
// is back in the lists and on its history card.
TEST_F(Dispatching, AReturnWithItsDifferencesStartsTheNextLife) {
    sql(db, "UPDATE TRIVO_FRO.MANUTENCAO_EXTERNA SET CODIGO_FORNECEDOR = 2, CODIGO_BORRACHA = 1, CODIGO_DESENHO = 2, "
            "CODIGO_SERVICO = 1, PROFUNDIDADE_SULCO = 3.5, ALTURA = 1020 WHERE CODIGO_PNEU = 6");
    std::vector<QStringList> differences;
    int confirm = framework::mrCancel;
    windows["F_Manutencao_Externa_Divergencia"] = [&](QDialog& w) {
        auto& d = static_cast<external::TF_Manutencao_Externa_Divergencia&>(w);
        QStringList lines;
        for (int r = 0; r < d.Grade->rowCount(); ++r)
            lines << d.Grade->item(r, 0)->text() + "|" + d.Grade->item(r, 1)->text() + "|" + d.Grade->item(r, 2)->text();
        differences.push_back(lines);
        if (confirm == framework::mrOk) d.B_OK->click();
        else d.B_Exclui->click();
        return w.result();
    };
    windows["F_Manutencao_Externa_Retorno"] = [&](QDialog& w) {
        auto& r = static_cast<TF_Manutencao_Externa_Retorno&>(w);
        EXPECT_EQ(r.windowTitle(), "Retorno Manutenção Externa");
        EXPECT_EQ(r.LabelPneu->text(), "Pneu 6  SER1 MICHELIN 295/80R22.5 LISO");
        EXPECT_EQ(r.MorvinDBDateTimeEdit1->text().left(10), QDate::currentDate().toString("dd/MM/yyyy"));
        EXPECT_EQ(focused(), r.MorvinDBDateTimeEdit1);
        // What was sent, as the starting point.
        EXPECT_EQ(r.DBEdit3->text(), "2");
        EXPECT_EQ(r.Label11->text(), "RECAPADORA CENTRO");
        EXPECT_EQ(r.Label13->text(), "BLOCO");
        EXPECT_EQ(r.CheckNovaVida->text(), "Inicia a &nova vida do pneu (vida 2)");
        EXPECT_TRUE(r.CheckNovaVida->isChecked());
        r.DBEdit7->setFocus(Qt::TabFocusReason);
        enter("15");
        enter("1010");
        enter("650,5");
        r.B_Grava->click(); // the differences shown; back to the return
        EXPECT_TRUE(r.isVisible());
        confirm = framework::mrOk;
        r.B_Grava->click();
        EXPECT_FALSE(r.isVisible());
        return int(framework::mrOk);
    };
    int listed = -1;
    windows["F_Pneus_Manutencao_Externa"] = [&](QDialog& w) {
        auto& list = static_cast<TF_Pneus_Manutencao_Externa&>(w);
        listed = list.DBGrid1->model()->rowCount();
        list.B_Retorno->click();
        EXPECT_EQ(list.DBGrid1->model()->rowCount(), 0); // nothing away any more
        list.B_Retorno->click();
        EXPECT_EQ(dialogs->messages().last(), "Não há pneu em manutenção externa selecionado.");
        return int(framework::mrCancel);
    };
    screen->b_manutencao->click();
    EXPECT_EQ(listed, 1);
    const QStringList shown{"Profundidade Sulco|3,5|15", "Altura|1.020|1.010"};
    EXPECT_EQ(differences, (std::vector<QStringList>{shown, shown}));
    EXPECT_EQ(scalar(db, "SELECT DATA || '|' || CODIGO_FORNECEDOR || '|' || PROFUNDIDADE_SULCO || '|' || ALTURA || '|' || VALOR || "
                         "'|' || RECUSADO FROM TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA"),
              today + "|2|15|1010|650.5|0");
    EXPECT_EQ(scalar(db, "SELECT NR_VIDA || '|' || SULCO_MAXIMO || '|' || VR_AQUIS_RECONS FROM TRIVO_FRO.PNEUS_VIDAS WHERE "
                         "CODIGO_PNEU = 6 AND NR_VIDA = 2"),
              "2|15|650.5");
    EXPECT_EQ(scalar(db, "SELECT NR_VIDA_ATUAL FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 6"), "2");

    // Back in the available list, and its history card shows the new life and the retread.
    ASSERT_TRUE(screen->Q_Pneu.locate("CODIGO_PNEU", {6}));
    screen->Movimento.GradeAtual = 0;
    screen->b_ficha->setEnabled(true);
    bool seen = false;
    windows["F_Consulta_Ficha_Historica_Pneu"] = [&](QDialog& w) {
        auto& card = static_cast<history::TF_Consulta_Ficha_Historica_Pneu&>(w);
        seen = true;
        QStringList lives;
        for (card.Q_Vida.first(); !card.Q_Vida.eof(); card.Q_Vida.next())
            lives << card.Q_Vida.fieldByName("NR_VIDA")->asString() + ":" + card.Q_Vida.fieldByName("situacao")->asString();
        EXPECT_EQ(lives, QStringList{"2:Ativa"}); // life 1 names no supplier and is left out
        EXPECT_EQ(card.Q_Reforma.fieldByName("FORNECEDOR")->asString(), "RECAPADORA CENTRO");
        return int(framework::mrCancel);
    };
    screen->b_ficha->click();
    EXPECT_TRUE(seen);
    QStringList recorded;
    windows["F_Pneu"] = [&](QDialog& w) {
        auto& card = static_cast<registry::TF_Pneu&>(w);
        for (card.TB_Vida_Pneu.first(); !card.TB_Vida_Pneu.eof(); card.TB_Vida_Pneu.next())
            recorded << card.TB_Vida_Pneu.fieldByName("NR_VIDA")->asString() + ":" + card.TB_Vida_Pneu.fieldByName("situacao")->asString() +
                            ":" + card.TB_Vida_Pneu.fieldByName("Fornecedor")->asString();
        return int(framework::mrCancel);
    };
    screen->b_cadastro->setEnabled(true);
    screen->b_cadastro->click();
    EXPECT_EQ(recorded, (QStringList{"1:Encerrada:", "2:Ativa:RECAPADORA CENTRO"}));
    EXPECT_EQ(collected.messages.join("\n").toStdString(), "");
}

// A return the store would refuse (dated after the server's now) is refused before its differences are shown:
// the user is not asked to confirm what cannot be stored.
TEST_F(Dispatching, AReturnIsCheckedBeforeItsDifferencesAreShown) {
    windows["F_Manutencao_Externa_Retorno"] = [&](QDialog& w) {
        auto& r = static_cast<TF_Manutencao_Externa_Retorno&>(w);
        r.MorvinDBDateTimeEdit1->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(r.MorvinDBDateTimeEdit1, QDate::currentDate().addDays(10).toString("ddMMyyyy"));
        r.DBEdit7->setFocus(Qt::TabFocusReason);
        enter("15"); // differs from what was sent
        r.B_Grava->click();
        EXPECT_TRUE(r.isVisible());
        EXPECT_EQ(focused(), r.MorvinDBDateTimeEdit1);
        dialogs->answers = {framework::mrNo};
        r.B_Sair->click();
        return int(framework::mrCancel);
    };
    windows["F_Pneus_Manutencao_Externa"] = [&](QDialog& w) {
        static_cast<TF_Pneus_Manutencao_Externa&>(w).B_Retorno->click();
        return int(framework::mrCancel);
    };
    screen->b_manutencao->click();
    EXPECT_EQ(dialogs->modalShowings("F_Manutencao_Externa_Divergencia"), 0);
    ASSERT_FALSE(dialogs->messages().isEmpty());
    EXPECT_TRUE(dialogs->messages().first().startsWith("A data do retorno")) << dialogs->messages().first().toStdString();
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA"), "0");
    EXPECT_EQ(collected.messages.join("\n").toStdString(), "");
}

// A refused tire: its life is not renewed (the box goes off), the refusal date is set; nothing differs, so no
// differences are shown.
TEST_F(Dispatching, ARefusedReturn) {
    windows["F_Manutencao_Externa_Retorno"] = [&](QDialog& w) {
        auto& r = static_cast<TF_Manutencao_Externa_Retorno&>(w);
        r.CheckRecusado->click();
        EXPECT_FALSE(r.CheckNovaVida->isEnabled());
        EXPECT_FALSE(r.CheckNovaVida->isChecked());
        r.B_Grava->click();
        return int(framework::mrOk);
    };
    windows["F_Pneus_Manutencao_Externa"] = [&](QDialog& w) {
        static_cast<TF_Pneus_Manutencao_Externa&>(w).B_Retorno->click();
        return int(framework::mrCancel);
    };
    screen->b_manutencao->click();
    EXPECT_EQ(dialogs->modalShowings("F_Manutencao_Externa_Divergencia"), 0);
    EXPECT_EQ(scalar(db, "SELECT NR_VIDA_ATUAL || '|' || DATA_RECUSA FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 6"), "1|" + today);
    EXPECT_EQ(scalar(db, "SELECT RECUSADO FROM TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA"), "1");
    EXPECT_TRUE(screen->Q_Pneu.locate("CODIGO_PNEU", {6}));
}
