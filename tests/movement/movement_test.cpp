// The movement screen and its dialogs driven through their handlers, with the dialogs answered by a script,
// on a small fleet; the database is checked afterwards.
#include <testing/fleet.hpp>
#include <testing/connected.hpp>
#include <testing/scripted.hpp>
#include <testing/wear.hpp>

#include <framework/dialogs.hpp>
#include <framework/guard.hpp>
#include <framework/preferences.hpp>
#include <analysis/TF_Pneus_Atender.hpp>
#include <external/TF_Pneus_Manutencao_Externa.hpp>
#include <movement/AxleDiagram.hpp>
#include <movement/Tf_Conta_Corrente_Pneu.hpp>
#include <movement/Tf_Movimentacao_Pneus.hpp>
#include <movement/TF_Posicao_Movimentacao_Pneus.hpp>
#include <movement/TF_Filtro_Equipamento.hpp>
#include <movement/TF_Filtro_Pneu_Disponivel.hpp>
#include <movement/TF_Movimentacao_Pneu_Altera_Montagem.hpp>
#include <movement/Tf_Pneus_Sucateados.hpp>
#include <framework/TF_PesquisaGlobal.hpp>
#include <operations/routines.hpp>

#include <fleetdb/server.hpp>
#include <fleetdb/tools.hpp>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QFontInfo>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QLineEdit>
#include <QMimeData>
#include <QToolBar>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <map>

using namespace testing_fleet;
using namespace movement;
using framework::ScriptedDialogService;

namespace {

// Equipment 10 (positions 1 to 3) and 11. Tire 1 mounted on 10 at 1; tire 2 scrapped but still recorded at
// 10 position 2 (legacy); tire 6 mounted on 10 at 3 but away at a retreader; tires 3 (stock), 4 (a location
// that forbids mounting) and 5 (away at a retreader) available.
class MovementScreen : public testing_engine::ConnectedFixture {
protected:
    testing_windows::ScriptedDialogs scripted;
    ScriptedDialogService* dialogs = scripted.service;
    testing_windows::CollectedErrors collected;
    QStringList& errors = collected.messages;
    std::unique_ptr<Tf_Movimentacao_Pneus> screen;
    std::map<QString, std::function<int(QDialog&)>> windows; // what the user does in each window, by name

    void SetUp() override {
        ConnectedFixture::SetUp();
        sql(db, R"(
            INSERT INTO TRIVO_FRO.POSICAO VALUES (3, 'Traseiro esquerdo', 'TE', 2, 1);
            INSERT INTO TRIVO_FRO.LOCALIZACAO VALUES (5, 'Aguardando garantia', 1);
            INSERT INTO TRIVO_FRO.MOTIVO_RETIRADA_PNEU VALUES (1, 'DESGASTE');
            INSERT INTO TRIVO_FRO.CAUSA_RETIRADA_PNEU VALUES (4, 'CORTE');
            INSERT INTO TRIVO_FRO.SUCATEAMENTO_PNEU VALUES (7, 'CORTE LATERAL'), (8, 'RECAPAGEM RECUSADA');
        )");
        addEquipment(11, "XYZ9A99");
        for (int t = 1; t <= 6; ++t) {
            addTire(t, 1, ("S" + std::to_string(t)).c_str());
            addLife(t, 1, "2024-01-01 00:00:00");
        }
        move(1, "M", "2024-02-01 08:00:00", 1);
        move(2, "M", "2024-02-01 08:00:00", 2);
        move(6, "M", "2024-02-01 08:00:00", 3);
        sql(db, "UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '2024-03-01 00:00:00', CODIGO_SUCATEAMENTO = 7, "
                "CODIGO_LOCALIZACAO = 2 WHERE CODIGO_PNEU = 2");
        sql(db, "UPDATE TRIVO_FRO.PNEU SET CODIGO_LOCALIZACAO = 5 WHERE CODIGO_PNEU = 4");
        sql(db, "INSERT INTO TRIVO_FRO.MANUTENCAO_EXTERNA (CODIGO_PNEU, DATA) VALUES (5, '2024-04-01 00:00:00'), "
                "(6, '2024-04-01 00:00:00')");

        dialogs->onModal = [this](QDialog& w) {
            auto it = windows.find(w.objectName());
            return it == windows.end() ? int(framework::mrCancel) : it->second(w);
        };
        // The fixture's own disagreements (a scrapped tire still recorded on a position, a mounted tire away
        // at a retreader); whatever a test writes must add none.
        for (const auto& p : fleetdb::checkConsistency(db)) planted << QString::number(p.tire) + ": " + QString::fromStdString(p.text);
        framework::setPreference("movimentacao/diagrama", true); // whatever the size of the test's desktop
        screen = std::make_unique<Tf_Movimentacao_Pneus>();
        screen->show();
        QApplication::setActiveWindow(screen.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }
    void TearDown() override {
        screen.reset();
        QStringList found;
        for (const auto& p : fleetdb::checkConsistency(db)) found << QString::number(p.tire) + ": " + QString::fromStdString(p.text);
        EXPECT_EQ(found.join("\n").toStdString(), planted.join("\n").toStdString()) << "the fleet check finds what the test wrote";
        ConnectedFixture::TearDown();
    }
    QStringList planted;

    // The keyboard: keys go to the control that has the focus, as a user's do.
    static QWidget* focused() { return QApplication::focusWidget(); }
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(focused(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    static void typeText(const QString& text) { QTest::keyClicks(focused(), text); }
    // Alt and the underlined letter: a button so reached shows itself pressed for a moment, then clicks.
    static void accelerator(Qt::Key letter) {
        press(letter, Qt::AltModifier);
        QTest::qWait(150);
    }
    // Tabs until `target` has the focus; false when a window's worth of Tabs never reaches it.
    static bool tabTo(QWidget* target) {
        QStringList visited;
        for (int i = 0; i < 40 && focused() != target; ++i) {
            press(Qt::Key_Tab);
            visited << (focused() ? focused()->objectName() + "/" + focused()->metaObject()->className() : QString("none"));
        }
        if (focused() != target) ADD_FAILURE() << "Tab never reached " << target->objectName().toStdString() << ": "
                                               << visited.join(" ").toStdString();
        return focused() == target;
    }
    // Back from a nested dialog, the window beneath is active again, as a window manager makes it.
    static void backTo(QWidget& w) {
        QApplication::setActiveWindow(&w);
        QCoreApplication::processEvents();
    }
    static void minimiseAndRestore(QWidget& w) {
        w.setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        w.setWindowState(Qt::WindowNoState);
        QCoreApplication::processEvents();
        backTo(w);
    }

    QStringList listed(engine::Query& q) {
        QStringList out;
        for (q.first(); !q.eof(); q.next()) out << q.fieldByName("CODIGO_PNEU")->asString();
        return out;
    }
    void chooseAvailable(int tire) {
        ASSERT_TRUE(screen->Q_Pneu.locate("CODIGO_PNEU", {tire}));
        screen->Movimento.GradeAtual = 0;
    }
    // The user picks a position in the position dialog and confirms it.
    void positionIs(double code) {
        windows["F_Posicao_Movimentacao_Pneus"] = [code](QDialog& w) {
            auto& d = static_cast<TF_Posicao_Movimentacao_Pneus&>(w);
            d.edCodigo->setValue(code);
            d.B_Sair->click();
            if (d.isVisible()) d.SpeedButton1->click(); // refused: the user gives up
            return int(framework::mrOk);
        };
    }
    QStringList messages() const { return dialogs->messages(); }
    // Esc in a window, as the user presses it there.
    static int escapeFrom(QDialog& w) {
        QTest::keyClick(focused() && focused()->window() == &w ? focused() : &w, Qt::Key_Escape);
        QCoreApplication::processEvents();
        return int(framework::mrCancel);
    }
    // A control of a window, by the name it carries.
    template <typename T = QWidget> static T* child(QWidget& window, const char* name) {
        T* c = window.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

} // namespace

TEST_F(MovementScreen, ListsAndTheOpenDispatchHidingATire) {
    EXPECT_EQ(screen->Q_Equipamento.recordCount(), 2);
    EXPECT_EQ(screen->currentEquipment(), 10);
    EXPECT_EQ(listed(screen->Q_Pneu_Montado), QStringList{"1"}); // 2 is scrapped, 6 away
    EXPECT_EQ(listed(screen->Q_Pneu), (QStringList{"3", "4"}));   // 5 away
    for (QToolButton* b : {screen->B_Sucatear, screen->b_ficha, screen->b_cadastro, screen->B_Montar, screen->B_Desmontar})
        EXPECT_FALSE(b->isEnabled());
    // With both tire lists empty every grid's rule turns the tire buttons off, and only those.
    screen->Q_Equipamento.last();
    screen->wwDBGrid1Event();
    screen->Q_Pneu.close();
    screen->Q_Pneu.paramByName("pneu").setAsInteger(99);
    screen->Q_Pneu.open();
    screen->wwDBGrid2Event();
    screen->wwDBGrid3Event();
    for (QToolButton* b : {screen->B_Sucatear, screen->b_ficha, screen->b_cadastro, screen->B_Montar, screen->B_Desmontar})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (QToolButton* b : {screen->SpeedButton1, screen->SpeedButton2, screen->SpeedButton3, screen->B_Recapar,
                           screen->b_sucateado, screen->B_Sair})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(MovementScreen, EnableRulesFollowTheGridTouchedLast) {
    screen->wwDBGrid2Event();
    EXPECT_TRUE(screen->B_Sucatear->isEnabled());
    EXPECT_TRUE(screen->B_Desmontar->isEnabled());
    EXPECT_FALSE(screen->B_Montar->isEnabled());
    EXPECT_EQ(screen->Movimento.GradeAtual, 1);
    screen->wwDBGrid3Event();
    EXPECT_TRUE(screen->B_Montar->isEnabled());
    EXPECT_FALSE(screen->B_Desmontar->isEnabled());
    EXPECT_EQ(screen->Movimento.GradeAtual, 0);
    screen->wwDBGrid1Event();
    EXPECT_FALSE(screen->B_Sucatear->isEnabled());
    EXPECT_FALSE(screen->B_Montar->isEnabled());
    EXPECT_TRUE(screen->b_ficha->isEnabled()); // only the tire grids change it
    // Moving to equipment 11, which carries no tire: the mounted grid's rule disables the tire buttons.
    screen->Q_Equipamento.last();
    screen->wwDBGrid1Event();
    screen->wwDBGrid2Event();
    EXPECT_FALSE(screen->B_Sucatear->isEnabled());
    EXPECT_FALSE(screen->b_ficha->isEnabled());
}

TEST_F(MovementScreen, ArrowKeysInTheEquipmentGridRefreshTheMountedList) {
    screen->wwDBGrid1->setFocus();
    QTest::keyClick(screen->wwDBGrid1, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->currentEquipment(), 11);
    EXPECT_TRUE(screen->Q_Pneu_Montado.isEmpty());
    QTest::keyClick(screen->wwDBGrid1, Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_EQ(listed(screen->Q_Pneu_Montado), QStringList{"1"});
}

TEST_F(MovementScreen, MountingOnAFreePosition) {
    chooseAvailable(3);
    positionIs(2); // only the scrapped tire 2 is recorded there: the position counts as free
    windows["F_Conta_Corrente_Pneu"] = [this](QDialog& w) {
        auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
        account.CheckBox1->click();
        EXPECT_EQ(account.TB_Conta_Corrente_Pneu.state(), engine::DataSetState::Insert);
        account.TB_Conta_Corrente_Pneu.fieldByName("SULCO_MONTAGEM")->setAsString("18,5");
        account.TB_Conta_Corrente_Pneu.fieldByName("KMHS_MONTAGEM")->setAsString("120000");
        account.B_Sair->click();
        EXPECT_FALSE(account.isVisible());
        return int(framework::mrOk);
    };
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    screen->SpeedButton1->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(scalar(db, "SELECT TIPO_MOVIMENTO || '|' || CODIGO_EQUIPAMENTO || '|' || CODIGO_POSICAO || '|' || "
                         "SULCO_MONTAGEM || '|' || KMHS_MONTAGEM || '|' || IFNULL(CODIGO_LOCALIZACAO, '-') FROM "
                         "TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CODIGO_PNEU = 3"),
              "M|10|2|18.5|120000|-");
    const auto date = fleetdb::parseDateTime(*scalar(db, "SELECT DATA_MOVIMENTO FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CODIGO_PNEU = 3"));
    ASSERT_TRUE(date);
    EXPECT_GE(QDateTime::fromSecsSinceEpoch(std::chrono::system_clock::to_time_t(*date)), before); // the server's date and time
    EXPECT_EQ(count(db, "TRIVO_FRO.PNEU_EQUIPAMENTO", "CODIGO_PNEU = 3 AND CODIGO_EQUIPAMENTO = 10 AND CODIGO_POSICAO = 2"), 1);
    EXPECT_EQ(listed(screen->Q_Pneu_Montado), (QStringList{"1", "3"}));
    EXPECT_EQ(listed(screen->Q_Pneu), QStringList{"4"});
}

TEST_F(MovementScreen, PositionDialogRefusesOccupiedAndUnknownPositions) {
    chooseAvailable(3);
    windows["F_Conta_Corrente_Pneu"] = [](QDialog& w) {
        auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
        account.CheckBox1->click();
        EXPECT_NE(account.TB_Conta_Corrente_Pneu.state(), engine::DataSetState::Insert); // no record started
        account.SpeedButton1->click();
        return int(framework::mrCancel);
    };
    positionIs(1);
    screen->SpeedButton1->click();
    positionIs(9);
    screen->SpeedButton1->click();
    EXPECT_EQ(messages(), (QStringList{"Já existe pneu para a posição desejada", "Posição não encontrada!"}));
    EXPECT_EQ(count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU", "CODIGO_PNEU = 3"), 0);
}

// Esc cancels every window of a movement, also those whose exit button confirms ("&Ok" of the current account
// and of the position dialog, OK of the filters): nothing is written and no list parameter changes.
TEST_F(MovementScreen, EscLeavesEveryWindowWithoutWriting) {
    auto escape = [](QDialog& w) {
        escapeFrom(w);
        EXPECT_FALSE(w.isVisible()) << w.objectName().toStdString();
        return int(framework::mrCancel);
    };
    auto typeInto = [](QWidget& w, const char* name, const QString& text) {
        QWidget* field = child(w, name);
        field->setFocus();
        QTest::keyClicks(field, text);
    };
    struct Case {
        const char* name;
        std::function<void()> prepare; // the grid and tire the user picked, what each window gets
        std::function<void()> open;    // the screen's button that opens the window under test
    };
    const Case cases[] = {
        {"a mounting",
         [&] {
             chooseAvailable(3);
             positionIs(2);
             windows["F_Conta_Corrente_Pneu"] = [&](QDialog& w) {
                 static_cast<Tf_Conta_Corrente_Pneu&>(w).CheckBox1->click();
                 typeInto(w, "DBEdit9", "18");
                 return escape(w);
             };
         },
         [&] { screen->SpeedButton1->click(); }},
        {"the position dialog of a mounting",
         [&] {
             chooseAvailable(3);
             windows["F_Posicao_Movimentacao_Pneus"] = [&](QDialog& w) {
                 static_cast<TF_Posicao_Movimentacao_Pneus&>(w).edCodigo->setValue(2);
                 return escape(w);
             };
             windows["F_Conta_Corrente_Pneu"] = [&](QDialog& w) {
                 auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
                 account.CheckBox1->click();
                 EXPECT_EQ(screen->Movimento.Confirmado, 0);
                 EXPECT_NE(account.TB_Conta_Corrente_Pneu.state(), engine::DataSetState::Insert); // no record started
                 return escape(w);
             };
         },
         [&] { screen->SpeedButton1->click(); }},
        {"a dismounting",
         [&] {
             screen->wwDBGrid2Event();
             windows["F_Conta_Corrente_Pneu"] = [&](QDialog& w) {
                 static_cast<Tf_Conta_Corrente_Pneu&>(w).CheckBox2->click();
                 typeInto(w, "DBEdit16", "1");
                 return escape(w);
             };
         },
         [&] { screen->SpeedButton1->click(); }},
        {"a scrapping",
         [&] {
             screen->wwDBGrid2Event();
             windows["F_Conta_Corrente_Pneu"] = [&](QDialog& w) {
                 typeInto(w, "DBEdit2", "4");
                 typeInto(w, "DBEdit3", "1");
                 typeInto(w, "DBEdit1", "7");
                 return escape(w);
             };
         },
         [&] { screen->B_SucatearClick(); }},
        {"the equipment filter",
         [&] {
             windows["F_Filtro_Equipamento"] = [&](QDialog& w) {
                 typeInto(w, "Edit7", "1");
                 return escape(w);
             };
         },
         [&] { screen->SpeedButton2->click(); }},
        {"the available-tire filter",
         [&] {
             windows["F_Filtro_Pneu_Disponivel"] = [&](QDialog& w) {
                 typeInto(w, "Edit5", "3");
                 return escape(w);
             };
         },
         [&] { screen->SpeedButton3->click(); }},
    };
    const auto fleet = [this] {
        return scalar(db, "SELECT (SELECT COUNT(*) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU) || '|' || (SELECT COUNT(*) FROM "
                          "TRIVO_FRO.PNEU_EQUIPAMENTO) || '|' || (SELECT COUNT(*) FROM TRIVO_FRO.PNEU WHERE "
                          "DATA_SUCATEAMENTO IS NOT NULL)");
    };
    const auto parameters = [this] {
        QStringList out;
        for (const char* p : {"equipamento", "marca"}) out << screen->Q_Equipamento.paramByName(p).value().toString();
        for (const char* p : {"pneu", "marca"}) out << screen->Q_Pneu.paramByName(p).value().toString();
        return out.join(' ');
    };
    const auto before = fleet();
    const QString paramsBefore = parameters();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        windows.clear();
        dialogs->shown.clear();
        errors.clear();
        c.prepare();
        c.open();
        EXPECT_EQ(fleet(), before);
        EXPECT_EQ(parameters(), paramsBefore);
        EXPECT_NE(screen->Movimento.Confirmado, 1);
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    }
}

// Going back and forth between the choices with the position dialog cancelled leaves no movement under way, and
// nothing else to show: the controls are empty, not the first movement the fleet ever stored, editable.
TEST_F(MovementScreen, ACancelledChoiceLeavesNothingToEdit) {
    chooseAvailable(3);
    windows["F_Posicao_Movimentacao_Pneus"] = [](QDialog& w) {
        static_cast<TF_Posicao_Movimentacao_Pneus&>(w).SpeedButton1->click();
        return int(framework::mrCancel);
    };
    windows["F_Conta_Corrente_Pneu"] = [&](QDialog& w) {
        auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
        account.CheckBox1->click(); // the position dialog cancelled
        account.CheckBox2->click(); // a dismounting started
        EXPECT_EQ(account.TB_Conta_Corrente_Pneu.state(), engine::DataSetState::Insert);
        account.CheckBox2->click(); // back to mounting, cancelled again
        EXPECT_NE(account.TB_Conta_Corrente_Pneu.state(), engine::DataSetState::Insert);
        for (const char* code : {"DBEdit4", "DBEdit6", "DBEdit8", "DBEdit15"})
            EXPECT_EQ(child<QLineEdit>(account, code)->text(), "") << code;
        auto* date = child<QLineEdit>(account, "DBEDIT7");
        date->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(date, "01012024");
        account.B_Sair->click(); // nothing started: refused, nothing written
        return escapeFrom(w);
    };
    const auto before = count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU", "1 = 1");
    screen->SpeedButton1->click();
    EXPECT_EQ(count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU", "1 = 1"), before);
}

TEST_F(MovementScreen, ALocationThatForbidsMountingBlocksIt) {
    chooseAvailable(4);
    windows["F_Conta_Corrente_Pneu"] = [](QDialog& w) {
        static_cast<Tf_Conta_Corrente_Pneu&>(w).CheckBox1->click();
        return int(framework::mrCancel);
    };
    screen->SpeedButton1->click();
    EXPECT_EQ(messages(), QStringList{"Atenção este Pneu não pode ser Montado !"});
    for (const auto& s : dialogs->shown) EXPECT_NE(s.text, "F_Posicao_Movimentacao_Pneus");
}

TEST_F(MovementScreen, DismountingGoesToStockLocationAndFreesThePosition) {
    windows["F_Conta_Corrente_Pneu"] = [this](QDialog& w) {
        auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
        account.CheckBox2->click();
        EXPECT_EQ(screen->Movimento.Confirmado, 1);
        account.TB_Conta_Corrente_Pneu.fieldByName("CODIGO_MOTIVO")->setValue(1);
        account.TB_Conta_Corrente_Pneu.fieldByName("SULCO_DESMONTAGEM")->setValue(6.0);
        account.B_Sair->click();
        return int(framework::mrOk);
    };
    screen->SpeedButton1->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(screen->Movimento.Confirmado, 0);
    EXPECT_EQ(scalar(db, "SELECT TIPO_MOVIMENTO || '|' || CODIGO_LOCALIZACAO || '|' || CODIGO_MOTIVO FROM "
                         "TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CODIGO_PNEU = 1 AND TIPO_MOVIMENTO = 'D'"),
              "D|1|1");
    EXPECT_EQ(count(db, "TRIVO_FRO.PNEU_EQUIPAMENTO", "CODIGO_PNEU = 1"), 0);
    EXPECT_TRUE(screen->Q_Pneu_Montado.isEmpty());
    EXPECT_EQ(listed(screen->Q_Pneu), (QStringList{"1", "3", "4"}));
}

// The cause the user enters becomes the scrap reason, as in the original; a reason that is no scrap reason
// (here the cause code 4) is refused, since the tire would then be in no list at all.
TEST_F(MovementScreen, ScrappingAMountedTireAndAnAvailableOne) {
    QStringList reasonsListed;
    windows["F_Conta_Corrente_Pneu"] = [&](QDialog& w) {
        auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
        EXPECT_TRUE(account.Panel2->isHidden());
        EXPECT_EQ(account.L_Titulo->caption(), "Sucateamento De Pneus");
        EXPECT_EQ(focused(), child(account, "DBEDIT7"));
        // No reason at all.
        accelerator(Qt::Key_O);
        EXPECT_TRUE(account.isVisible());
        // The cause typed into its field, then left.
        EXPECT_TRUE(tabTo(child(account, "DBEdit2")));
        typeText("4");
        press(Qt::Key_Tab);
        EXPECT_EQ(child<QLineEdit>(account, "DBEdit1")->text(), "4");
        accelerator(Qt::Key_O);
        EXPECT_TRUE(account.isVisible());
        EXPECT_EQ(focused(), child(account, "DBEdit1")); // back to the field to correct
        auto* reasons = child<framework::DBLookupComboBox>(account, "DBLookupComboBox3");
        for (int i = 0; i < reasons->count(); ++i) reasonsListed << reasons->itemText(i);
        typeText("7");
        press(Qt::Key_Tab);
        EXPECT_EQ(child<QLineEdit>(account, "DBEdit1")->text(), "7");
        EXPECT_EQ(reasons->currentText(), "CORTE LATERAL"); // the reason's description shows
        accelerator(Qt::Key_O);
        EXPECT_FALSE(account.isVisible());
        return int(framework::mrOk);
    };
    screen->wwDBGrid2Event(); // the mounted tire 1
    screen->B_SucatearClick();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages().value(0).startsWith("Informe o código de Sucateamento"));
    EXPECT_EQ(messages().value(1), "O código de Sucateamento 4 não é um motivo de sucateamento cadastrado: a movimentação não foi gravada.");
    EXPECT_EQ(reasonsListed, (QStringList{"CORTE LATERAL", "RECAPAGEM RECUSADA"}));
    const auto movementDate = scalar(db, "SELECT DATA_MOVIMENTO FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CODIGO_PNEU = 1 "
                                         "AND TIPO_MOVIMENTO = 'D'");
    ASSERT_TRUE(movementDate);
    EXPECT_EQ(scalar(db, "SELECT CODIGO_SUCATEAMENTO || '|' || CODIGO_LOCALIZACAO || '|' || DATA_SUCATEAMENTO FROM "
                         "TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 1"),
              "7|2|" + movementDate->substr(0, 10) + " 00:00:00"); // the movement's date without its time
    EXPECT_EQ(count(db, "TRIVO_FRO.PNEU_EQUIPAMENTO", "CODIGO_PNEU = 1"), 0);
    EXPECT_EQ(scalar(db, "SELECT CODIGO_LOCALIZACAO || '|' || CODIGO_CAUSA || '|' || CODIGO_SERVICO FROM "
                         "TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CODIGO_PNEU = 1 AND TIPO_MOVIMENTO = 'D'"),
              "1|4|7");
    EXPECT_TRUE(screen->Movimento.TipoMovimento.isEmpty());

    // The available tire 3, its cause and reason picked from their lists.
    dialogs->shown.clear();
    windows["F_Conta_Corrente_Pneu"] = [](QDialog& w) {
        auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
        auto* causes = child<framework::DBLookupComboBox>(account, "DBLookupComboBox1");
        causes->showPopup();
        causes->activated(causes->findText("CORTE"));
        causes->hidePopup(); // the list closes up: the cause becomes the reason
        EXPECT_EQ(child<QLineEdit>(account, "DBEdit1")->text(), "4");
        auto* reasons = child<framework::DBLookupComboBox>(account, "DBLookupComboBox3");
        reasons->showPopup();
        reasons->activated(reasons->findText("RECAPAGEM RECUSADA"));
        reasons->hidePopup();
        account.B_Sair->click();
        EXPECT_FALSE(account.isVisible());
        return int(framework::mrOk);
    };
    screen->wwDBGrid3Event();
    chooseAvailable(3);
    screen->B_SucatearClick();
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    EXPECT_EQ(scalar(db, "SELECT CODIGO_SUCATEAMENTO || '|' || CODIGO_LOCALIZACAO FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 3"),
              "8|2");
    EXPECT_EQ(listed(screen->Q_Pneu), QStringList{"4"});
}

TEST_F(MovementScreen, AFailedTireUpdateLeavesNoMovementBehind) {
    fleetdb::setSetting(db, fleetdb::setting::kAccountingRefusal, "PNEU:UPDATE");
    windows["F_Conta_Corrente_Pneu"] = [this](QDialog& w) {
        auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
        account.TB_Conta_Corrente_Pneu.fieldByName("CODIGO_SERVICO")->setValue(7);
        account.B_Sair->click();
        EXPECT_TRUE(account.isVisible()); // the window stays, with the record for another try
        EXPECT_EQ(account.TB_Conta_Corrente_Pneu.state(), engine::DataSetState::Insert);
        EXPECT_EQ(account.TB_Conta_Corrente_Pneu.fieldByName("CODIGO_SERVICO")->asInteger(), 7);
        account.SpeedButton1->click();
        return int(framework::mrCancel);
    };
    screen->wwDBGrid2Event();
    screen->B_SucatearClick();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("CTB_ONLINE"));
    EXPECT_EQ(count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU", "CODIGO_PNEU = 1 AND TIPO_MOVIMENTO = 'D'"), 0);
    EXPECT_EQ(count(db, "TRIVO_FRO.PNEU_EQUIPAMENTO", "CODIGO_PNEU = 1"), 1);
}

TEST_F(MovementScreen, RefusalsThatProtectTheData) {
    // Without the location settings a dismounting writes nothing.
    sql(db, "DELETE FROM TRIVO_FRO.CONFIG");
    windows["F_Conta_Corrente_Pneu"] = [](QDialog& w) {
        auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
        account.CheckBox2->click();
        account.B_Sair->click();
        account.SpeedButton1->click();
        return int(framework::mrCancel);
    };
    screen->SpeedButton1->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains("ESTOQUE_PNEU"));
    EXPECT_EQ(count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU", "TIPO_MOVIMENTO = 'D'"), 0);

    // A dismounting from an empty mounted list is refused instead of recording tire 0.
    dialogs->shown.clear();
    screen->Q_Equipamento.last(); // equipment 11 carries nothing
    screen->refreshMounted();
    screen->SpeedButton1->click();
    EXPECT_EQ(messages(), QStringList{"Não há pneu montado selecionado para desmontar."});
    EXPECT_EQ(count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU", "CODIGO_PNEU = 0"), 0);

    // "&Ok" before any choice fails on the record that was never started, and writes nothing.
    windows["F_Conta_Corrente_Pneu"] = [](QDialog& w) {
        auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
        account.B_Sair->click();
        EXPECT_TRUE(account.isVisible());
        account.SpeedButton1->click();
        return int(framework::mrCancel);
    };
    errors.clear();
    screen->SpeedButton1->click();
    EXPECT_EQ(errors.size(), 1);
}

// No movement is ever stored for a tire, equipment or position that is 0 or that the fleet does not have.
TEST_F(MovementScreen, NoMovementForCodeZeroOrACodeThatDoesNotExist) {
    // Mounting while the equipment list is empty.
    screen->Q_Equipamento.close();
    screen->Q_Equipamento.paramByName("equipamento").setAsInteger(99);
    screen->Q_Equipamento.open();
    screen->refreshMounted();
    chooseAvailable(3);
    windows["F_Conta_Corrente_Pneu"] = [](QDialog& w) {
        auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
        account.CheckBox1->click();
        account.B_Sair->click();
        account.SpeedButton1->click();
        return int(framework::mrCancel);
    };
    screen->SpeedButton1->click();
    EXPECT_EQ(dialogs->modalShowings("F_Posicao_Movimentacao_Pneus"), 0);
    EXPECT_EQ(messages().value(0), "Não há equipamento selecionado para montar o pneu.");

    // Scrapping once the mounted list has emptied: dismounting its only tire turns the button off, and a
    // scrapping that still gets through is refused where it would be stored.
    dialogs->shown.clear();
    errors.clear();
    screen->Q_Equipamento.close();
    screen->Q_Equipamento.paramByName("equipamento").setAsInteger(0);
    screen->Q_Equipamento.open();
    screen->refreshMounted();
    screen->wwDBGrid2Event();
    ASSERT_TRUE(screen->B_Sucatear->isEnabled());
    windows["F_Conta_Corrente_Pneu"] = [](QDialog& w) {
        auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
        account.CheckBox2->click();
        account.B_Sair->click();
        return int(framework::mrOk);
    };
    screen->SpeedButton1->click();
    EXPECT_TRUE(screen->Q_Pneu_Montado.isEmpty());
    EXPECT_FALSE(screen->B_Sucatear->isEnabled());
    screen->B_SucatearClick();
    EXPECT_EQ(messages(), QStringList{"Não há pneu selecionado para sucatear."});
    EXPECT_EQ(dialogs->modalShowings("F_Conta_Corrente_Pneu"), 1); // only the dismounting's

    // The tire another program removed while its scrapping was being typed.
    dialogs->shown.clear();
    addTire(8, 1, "S8");
    addLife(8, 1, "2024-01-01 00:00:00");
    screen->Q_Pneu.close();
    screen->Q_Pneu.open();
    screen->wwDBGrid3Event();
    chooseAvailable(8);
    windows["F_Conta_Corrente_Pneu"] = [this](QDialog& w) {
        auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
        account.TB_Conta_Corrente_Pneu.fieldByName("CODIGO_SERVICO")->setValue(7);
        sql(db, "DELETE FROM TRIVO_FRO.PNEUS_VIDAS WHERE CODIGO_PNEU = 8; DELETE FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 8");
        account.B_Sair->click();
        EXPECT_TRUE(account.isVisible());
        account.SpeedButton1->click();
        return int(framework::mrCancel);
    };
    screen->B_SucatearClick();
    EXPECT_EQ(messages(), QStringList{"O pneu 8 não está cadastrado: a movimentação não foi gravada."});

    // The equipment another program removed after the list was read.
    dialogs->shown.clear();
    addEquipment(12, "DEL1A23");
    screen->Q_Equipamento.close();
    screen->Q_Equipamento.open();
    ASSERT_TRUE(screen->Q_Equipamento.locate("codigo_equipamento", {12}));
    screen->refreshMounted();
    sql(db, "DELETE FROM TRIVO_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 12");
    positionIs(1);
    windows["F_Conta_Corrente_Pneu"] = [](QDialog& w) {
        auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
        account.CheckBox1->click();
        account.B_Sair->click();
        EXPECT_TRUE(account.isVisible());
        account.SpeedButton1->click();
        return int(framework::mrCancel);
    };
    chooseAvailable(3);
    screen->SpeedButton1->click();
    EXPECT_EQ(messages(), QStringList{"O equipamento 12 não está cadastrado: a movimentação não foi gravada."});

    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU", "CODIGO_PNEU = 0 OR CODIGO_EQUIPAMENTO IN (0, 12, 99) OR CODIGO_POSICAO = 0"), 0);
    EXPECT_EQ(count(db, "TRIVO_FRO.PNEU_EQUIPAMENTO", "CODIGO_EQUIPAMENTO IN (0, 12, 99)"), 0);
}

// Minimising a window and restoring it is no new showing: nothing its showing started begins again.
TEST_F(MovementScreen, RestoringAMinimisedWindowKeepsWhatTheUserDid) {
    screen->Q_Equipamento.close();
    screen->Q_Equipamento.paramByName("equipamento").setAsInteger(11); // as the equipment filter leaves it
    screen->Q_Equipamento.open();
    minimiseAndRestore(*screen);
    EXPECT_EQ(screen->Q_Equipamento.paramByName("equipamento").value().toInt(), 11);
    EXPECT_EQ(screen->currentEquipment(), 11);

    windows["F_Conta_Corrente_Pneu"] = [](QDialog& w) {
        auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
        account.TB_Conta_Corrente_Pneu.fieldByName("CODIGO_CAUSA")->setValue(4);
        account.TB_Conta_Corrente_Pneu.fieldByName("CODIGO_SERVICO")->setValue(7);
        minimiseAndRestore(account);
        EXPECT_EQ(account.TB_Conta_Corrente_Pneu.state(), engine::DataSetState::Insert);
        EXPECT_EQ(account.TB_Conta_Corrente_Pneu.fieldByName("CODIGO_CAUSA")->asInteger(), 4);
        account.B_Sair->click();
        return int(framework::mrOk);
    };
    screen->wwDBGrid3Event();
    chooseAvailable(3);
    screen->B_SucatearClick();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    EXPECT_EQ(count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU", "CODIGO_PNEU = 3"), 1);
    EXPECT_EQ(scalar(db, "SELECT CODIGO_CAUSA || '|' || CODIGO_SERVICO FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CODIGO_PNEU = 3"), "4|7");
}

// The keyboard alone: each window opens on its first control, Tab passes the tool bar by, and a code typed at
// once, or after tabbing into it, replaces the one shown.
TEST_F(MovementScreen, MountingWithTheKeyboardAlone) {
    addTire(7, 1, "S7");
    addLife(7, 1, "2024-01-01 00:00:00");
    screen->refreshLists();
    EXPECT_EQ(focused(), screen->wwDBGrid1);
    auto mountAvailable = [&](int rowsDown, int position, bool tabIntoCode) {
        windows["F_Posicao_Movimentacao_Pneus"] = [position, tabIntoCode](QDialog& w) {
            auto& d = static_cast<TF_Posicao_Movimentacao_Pneus&>(w);
            EXPECT_EQ(focused(), d.edCodigo);
            if (tabIntoCode) {
                press(Qt::Key_Tab);
                EXPECT_NE(focused(), d.edCodigo);
                press(Qt::Key_Backtab, Qt::ShiftModifier);
                EXPECT_EQ(focused(), d.edCodigo);
            }
            typeText(QString::number(position));
            EXPECT_EQ(d.edCodigo->text(), QString::number(position));
            accelerator(Qt::Key_O);
            EXPECT_FALSE(d.isVisible());
            return int(framework::mrOk);
        };
        windows["F_Conta_Corrente_Pneu"] = [](QDialog& w) {
            auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
            EXPECT_EQ(focused(), account.CheckBox1);
            press(Qt::Key_Space); // "Montar"
            backTo(account);
            EXPECT_EQ(focused(), child(account, "DBEDIT7")) << (focused() ? focused()->objectName().toStdString() : "none");
            EXPECT_TRUE(tabTo(child(account, "DBEdit9")));
            typeText("17,5");
            press(Qt::Key_Tab);
            accelerator(Qt::Key_O);
            EXPECT_FALSE(account.isVisible());
            return int(framework::mrOk);
        };
        // From the equipment list to the available list, down to the tire, then on to "Montar/Desmontar".
        EXPECT_TRUE(tabTo(screen->wwDBGrid3));
        for (int i = 0; i < rowsDown; ++i) press(Qt::Key_Down);
        EXPECT_TRUE(tabTo(screen->SpeedButton1));
        press(Qt::Key_Space);
        backTo(*screen);
    };
    mountAvailable(0, 2, false); // tire 3 on equipment 10, where only a scrapped tire was at 2
    EXPECT_TRUE(tabTo(screen->wwDBGrid1));
    press(Qt::Key_Down);
    EXPECT_EQ(screen->currentEquipment(), 11);
    mountAvailable(1, 1, true); // tire 7 (below tire 4, which may not be mounted) on equipment 11
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(scalar(db, "SELECT GROUP_CONCAT(CODIGO_PNEU || '@' || CODIGO_EQUIPAMENTO || '/' || CODIGO_POSICAO || ':' || "
                         "SULCO_MONTAGEM, ' ') FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CODIGO_PNEU IN (3, 7)"),
              "3@10/2:17.5 7@11/1:17.5");
    // Tab never stops on a tool bar button.
    for (int i = 0; i < 20; ++i) {
        press(Qt::Key_Tab);
        EXPECT_NE(focused()->parentWidget(), static_cast<QWidget*>(screen->ToolBar1)) << focused()->objectName().toStdString();
    }
}

// The position dialog's pick list: its caption and height, and a chosen row becoming the typed code.
// Every action by the keyboard: each visible button's Alt letter is its own, the filters and the current
// account open by theirs, and Enter on the mounted list opens the correction of the tire under the cursor.
TEST_F(MovementScreen, EveryActionByTheKeyboard) {
    std::map<QChar, QStringList> letters;
    for (QToolButton* b : screen->findChildren<QToolButton*>()) {
        const int at = b->text().indexOf('&');
        if (b->isVisible() && at >= 0) letters[b->text().at(at + 1).toLower()] << b->objectName();
    }
    for (const auto& [letter, buttons] : letters) EXPECT_EQ(buttons.size(), 1) << QString(letter).toStdString() << ": " << buttons.join(' ').toStdString();
    screen->wwDBGrid1->setFocus(Qt::TabFocusReason);
    const std::pair<Qt::Key, const char*> opened[] = {
        {Qt::Key_E, "F_Filtro_Equipamento"}, {Qt::Key_P, "F_Filtro_Pneu_Disponivel"}, {Qt::Key_T, "F_Conta_Corrente_Pneu"}};
    for (auto [key, window] : opened) {
        accelerator(key);
        EXPECT_EQ(dialogs->modalShowings(window), 1) << window;
        backTo(*screen);
    }
    screen->wwDBGrid2->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_EQ(dialogs->modalShowings("F_Movimentacao_Pneu_Altera_Montagem"), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// A list that cannot be read (the fleet's server gone, a table missing) is told once per action: the window
// getting the focus back from the error window does not run the grid's rule again, and the screen can be left.
TEST_F(MovementScreen, AListThatCannotBeReadIsToldOnceAndTheScreenCanBeLeft) {
    screen->wwDBGrid3->setFocus(Qt::TabFocusReason);
    QTest::qWait(20);
    sql(db, "ALTER TABLE TRIVO_FRO.POSICAO RENAME TO POSICAO_FORA");
    screen->wwDBGrid1->setFocus(Qt::TabFocusReason); // entering the equipment list reads the mounted one
    QTest::qWait(20);
    EXPECT_EQ(errors.size(), 1);
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason); // the error window closed
    QApplication::sendEvent(screen->wwDBGrid1, &back);
    QTest::qWait(20);
    EXPECT_EQ(errors.size(), 1) << errors.join("\n").toStdString();
    sql(db, "ALTER TABLE TRIVO_FRO.POSICAO_FORA RENAME TO POSICAO");
    screen->B_Sair->click();
    EXPECT_FALSE(screen->isVisible());
}

// A fleet that could only be opened to read says so in the screen's title.
TEST_F(MovementScreen, AReadOnlyFleetSaysSoInTheTitle) {
    EXPECT_EQ(screen->windowTitle(), "Movimentação Pneus");
    screen.reset();
    sqlite3* readOnly = fleetdb::openRaw(dir / "fleet", false, true);
    engine::attach(*connection, readOnly);
    screen = std::make_unique<Tf_Movimentacao_Pneus>();
    EXPECT_EQ(screen->windowTitle(), "Movimentação Pneus (somente leitura)");
    screen.reset();
    engine::attach(*connection, db);
    sqlite3_close(readOnly);
}

TEST_F(MovementScreen, ThePositionPickList) {
    chooseAvailable(3);
    QString caption;
    int listHeight = 0;
    windows["LookupPick"] = [&](QDialog& list) {
        caption = list.windowTitle();
        auto* grid = list.findChild<framework::TwwDBGrid*>();
        if (!grid) return int(framework::mrCancel);
        listHeight = grid->maximumHeight();
        screen->TB_Posicao.locate("CODIGO_POSICAO", {2}); // the user picks "Estepe"
        return int(framework::mrOk);
    };
    windows["F_Posicao_Movimentacao_Pneus"] = [](QDialog& w) {
        auto& d = static_cast<TF_Posicao_Movimentacao_Pneus&>(w);
        d.wwDBLookupComboDlg1->button->click();
        EXPECT_EQ(d.edCodigo->text(), "2");
        d.SpeedButton1->click();
        return int(framework::mrCancel);
    };
    windows["F_Conta_Corrente_Pneu"] = [](QDialog& w) {
        static_cast<Tf_Conta_Corrente_Pneu&>(w).CheckBox1->click();
        static_cast<Tf_Conta_Corrente_Pneu&>(w).SpeedButton1->click();
        return int(framework::mrCancel);
    };
    screen->SpeedButton1->click();
    EXPECT_EQ(caption, "Seleciona Posição Pneu");
    EXPECT_EQ(listHeight, 209);
}

// The fleet's longest descriptions are read whole in the current account: the windows show in a face of the
// metrics they were drawn for, and the description controls share the room left beside the codes.
TEST_F(MovementScreen, LongDescriptionsAreReadableInTheCurrentAccount) {
    sql(db, R"(
        UPDATE TRIVO_FRO.MODELO SET DESCRICAO = 'CONSTELLATION 24.280';
        UPDATE TRIVO_FRO.MARCA SET DESCRICAO = 'MASSEY FERGUSON';
        UPDATE TRIVO_FRO.POSICAO SET DESCRICAO_POSICAO = 'TRAÇÃO ESQUERDO EXTERNO' WHERE CODIGO_POSICAO = 1;
        UPDATE TRIVO_FRO.SUCATEAMENTO_PNEU SET DESCRICAO = 'DESGASTE EXCESSIVO ABAIXO DO SULCO MÍNIMO LEGAL' WHERE CODIGO_SUCATEAMENTO = 7;
    )");
    for (engine::Table* t : {&screen->TB_Marca, &screen->TB_Modelo, &screen->TB_Posicao, &screen->TB_Equipamento}) t->refresh();
    EXPECT_EQ(QFontInfo(screen->font()).family(), "Liberation Sans");
    windows["F_Conta_Corrente_Pneu"] = [](QDialog& w) {
        auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
        account.TB_Conta_Corrente_Pneu.fieldByName("CODIGO_SERVICO")->setValue(7);
        QCoreApplication::processEvents();
        for (const char* name : {"wwDBEdit2", "wwDBEdit1", "wwDBEdit3", "wwDBEdit4", "DBLookupComboBox3"}) {
            QWidget* c = child(account, name);
            const QString text = qobject_cast<QComboBox*>(c) ? qobject_cast<QComboBox*>(c)->currentText()
                                                             : qobject_cast<QLineEdit*>(c)->text();
            EXPECT_FALSE(text.isEmpty()) << name;
            EXPECT_GE(c->contentsRect().width() - 8, c->fontMetrics().horizontalAdvance(text)) << name << ": " << text.toStdString();
        }
        account.SpeedButton1->click();
        return int(framework::mrCancel);
    };
    screen->wwDBGrid2Event();
    screen->B_SucatearClick();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// The disk gives way under a movement, at each of its writes in turn: the error window has a clear message,
// the window keeps what the user typed for another try, and nothing of the movement is written.
TEST_F(MovementScreen, ADiskFailureAtAnyWriteOfAMovementWritesNothing) {
    for (const char* setting : {fleetdb::setting::kDiskError, fleetdb::setting::kDiskFull}) {
        for (const char* statement : {"CONTA_CORRENTE_PNEU:INSERT", "PNEU:UPDATE", "PNEU_EQUIPAMENTO:DELETE"}) {
            SCOPED_TRACE(std::string(setting) + " at " + statement);
            fleetdb::setSetting(db, setting, statement);
            errors.clear();
            windows["F_Conta_Corrente_Pneu"] = [](QDialog& w) {
                auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
                account.TB_Conta_Corrente_Pneu.fieldByName("CODIGO_SERVICO")->setValue(7);
                account.B_Sair->click();
                EXPECT_TRUE(account.isVisible());
                EXPECT_EQ(account.TB_Conta_Corrente_Pneu.state(), engine::DataSetState::Insert);
                EXPECT_EQ(account.TB_Conta_Corrente_Pneu.fieldByName("CODIGO_SERVICO")->asInteger(), 7);
                account.SpeedButton1->click();
                return int(framework::mrCancel);
            };
            screen->wwDBGrid2Event(); // the mounted tire 1
            screen->B_SucatearClick();
            ASSERT_EQ(errors.size(), 1);
            const std::string shown = fleetdb::translateError(errors[0].toStdString());
            EXPECT_TRUE(shown.rfind("Falha de leitura ou gravação no disco", 0) == 0 ||
                        shown.rfind("Não há espaço livre no disco", 0) == 0)
                << shown;
            EXPECT_EQ(count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU", "CODIGO_PNEU = 1 AND TIPO_MOVIMENTO = 'D'"), 0);
            EXPECT_EQ(count(db, "TRIVO_FRO.PNEU_EQUIPAMENTO", "CODIGO_PNEU = 1"), 1);
            EXPECT_EQ(scalar(db, "SELECT IFNULL(DATA_SUCATEAMENTO, '-') FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 1"), "-");
            fleetdb::setSetting(db, setting, std::nullopt);
        }
    }
}

// The scrapped tires: every one listed (also one scrapped for no scrap reason), whole-number distances, and a
// tire put back into stock leaves the list, beeps twice and is available on the screen at once.
TEST_F(MovementScreen, ScrappedTiresAndPuttingOneBack) {
    sql(db, "UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '2024-05-01 00:00:00', CODIGO_SUCATEAMENTO = 7, "
            "CODIGO_LOCALIZACAO = 2 WHERE CODIGO_PNEU = 3");
    addTire(8, 1, "S8");
    addLife(8, 1, "2024-01-01 00:00:00");
    sql(db, "UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = '2024-05-02 00:00:00', CODIGO_SUCATEAMENTO = 77, "
            "CODIGO_LOCALIZACAO = 2 WHERE CODIGO_PNEU = 8");
    planted.clear();
    for (const auto& p : fleetdb::checkConsistency(db)) planted << QString::number(p.tire) + ": " + QString::fromStdString(p.text);
    planted.removeIf([](const QString& p) { return p.startsWith("8: "); }); // put back below
    screen->refreshLists();
    QStringList shown, reasons, distances;
    windows["f_Pneus_Sucateados"] = [&](QDialog& w) {
        auto& list = static_cast<Tf_Pneus_Sucateados&>(w);
        EXPECT_EQ(list.windowTitle(), "Pneus Eliminados");
        engine::Query& q = list.Q_Pneu_Disponivel;
        for (q.first(); !q.eof(); q.next()) {
            shown << q.fieldByName("CODIGO_PNEU")->asString();
            reasons << q.fieldByName("SUCATEAMENTO")->displayText();
        }
        for (const char* name : {"KMHS_VIDA", "ACUMULADO"}) distances << q.fieldByName(name)->textFor(1234567.5);
        // Put back tire 8, the one with no scrap reason.
        EXPECT_TRUE(q.locate("CODIGO_PNEU", {8}));
        list.Speedbutton1->click();
        EXPECT_FALSE(q.locate("CODIGO_PNEU", {8}));
        // Tire 3 was put back meanwhile by another user: said so, and the list shows it.
        EXPECT_TRUE(q.locate("CODIGO_PNEU", {3}));
        auto other = fleetdb::Database::open(dir / "fleet");
        sql(other.handle(), "UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = NULL, CODIGO_SUCATEAMENTO = NULL, "
                            "CODIGO_LOCALIZACAO = 1 WHERE CODIGO_PNEU = 3");
        list.Speedbutton1->click();
        EXPECT_FALSE(q.locate("CODIGO_PNEU", {3}));
        list.B_Sair->click();
        return int(framework::mrOk);
    };
    screen->b_sucateado->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(shown, (QStringList{"2", "3", "8"}));
    EXPECT_EQ(reasons, (QStringList{"CORTE LATERAL", "CORTE LATERAL", ""}));
    EXPECT_EQ(distances, (QStringList{"1.234.568", "1.234.568"})); // whole numbers with thousands separators
    EXPECT_EQ(messages(), QStringList{"O pneu 3 não está mais sucateado: outro usuário já o recuperou."});
    int beeps = 0;
    for (const auto& s : dialogs->shown) beeps += s.what == ScriptedDialogService::Shown::What::Beep;
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(scalar(db, "SELECT IFNULL(DATA_SUCATEAMENTO, '-') || '|' || CODIGO_LOCALIZACAO FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 8"), "-|1");
    EXPECT_TRUE(listed(screen->Q_Pneu).contains("8")); // available at once
}

TEST_F(MovementScreen, PuttingBackFromAnEmptyScrappedListIsRefused) {
    sql(db, "UPDATE TRIVO_FRO.PNEU SET DATA_SUCATEAMENTO = NULL, CODIGO_SUCATEAMENTO = NULL WHERE CODIGO_PNEU = 2");
    planted.clear();
    for (const auto& p : fleetdb::checkConsistency(db)) planted << QString::number(p.tire) + ": " + QString::fromStdString(p.text);
    windows["f_Pneus_Sucateados"] = [](QDialog& w) {
        auto& list = static_cast<Tf_Pneus_Sucateados&>(w);
        EXPECT_TRUE(list.Q_Pneu_Disponivel.isEmpty());
        list.Speedbutton1->click();
        return int(framework::mrOk);
    };
    screen->b_sucateado->click();
    EXPECT_EQ(messages(), QStringList{"Não há pneu sucateado selecionado para recuperar."});
    for (const auto& s : dialogs->shown) EXPECT_NE(s.what, ScriptedDialogService::Shown::What::Beep);
}

namespace {

// The module-wide search dialog, as the host registers it.
struct RegisteredSearch {
    framework::TF_PesquisaGlobal dialog;
    RegisteredSearch() { framework::registerPesquisaGlobal(&dialog); }
    ~RegisteredSearch() { framework::registerPesquisaGlobal(nullptr); }
};

} // namespace

// Correcting the mounting in force of a mounted tire: a position typed (its description follows), the date
// with its time of day, a motive chosen in its search and a cause cleared; the tire moves with the record.
TEST_F(MovementScreen, CorrectingAMountedTire) {
    RegisteredSearch search;
    // Tire 1 was mounted at the same place before: that older mounting is not the one in force.
    sql(db, "UPDATE TRIVO_FRO.CONTA_CORRENTE_PNEU SET DATA_MOVIMENTO = '2024-01-15 06:00:00' WHERE CODIGO_PNEU = 1");
    move(1, "D", "2024-01-20 10:00:00", 1);
    move(1, "M", "2024-02-01 08:00:00", 1);
    sql(db, "UPDATE TRIVO_FRO.CONTA_CORRENTE_PNEU SET CODIGO_CAUSA = 4 WHERE CODIGO_PNEU = 1 AND DATA_MOVIMENTO = '2024-02-01 08:00:00'");
    planted.clear();
    for (const auto& p : fleetdb::checkConsistency(db)) planted << QString::number(p.tire) + ": " + QString::fromStdString(p.text);
    // The correction onto position 2 takes the scrapped tire 2, still recorded there, off it.
    planted.removeIf([](const QString& p) { return p.startsWith("2: "); });
    screen->refreshLists();
    const std::string inForce = *scalar(db, "SELECT SEQUENCIAL FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CODIGO_PNEU = 1 "
                                            "AND DATA_MOVIMENTO = '2024-02-01 08:00:00'");
    windows["F_PesquisaGlobal"] = [&](QDialog& w) {
        auto& p = static_cast<framework::TF_PesquisaGlobal&>(w);
        EXPECT_TRUE(p.Query.locate("Código", {1}));
        p.B_OK->click();
        return w.result();
    };
    windows["F_Movimentacao_Pneu_Altera_Montagem"] = [&](QDialog& w) {
        auto& c = static_cast<TF_Movimentacao_Pneu_Altera_Montagem&>(w);
        EXPECT_EQ(c.windowTitle(), "Altera Pneu Montado");
        EXPECT_FALSE(c.B_Novo->isVisible());
        EXPECT_EQ(focused(), child(c, "DBEdit5"));
        typeText("9"); // no such position
        press(Qt::Key_Tab);
        EXPECT_EQ(child<QLabel>(c, "DBText2")->text(), ""); // a code without a row empties its description
        c.B_Grava->click();
        EXPECT_TRUE(c.isVisible());
        EXPECT_TRUE(tabTo(child(c, "DBEdit5")));
        typeText("3"); // the tire away at a retreader holds it
        press(Qt::Key_Tab);
        c.B_Grava->click();
        EXPECT_TRUE(c.isVisible());
        EXPECT_TRUE(tabTo(child(c, "DBEdit5")));
        typeText("2"); // only a scrapped tire there: free
        press(Qt::Key_Tab);
        EXPECT_EQ(child<QLabel>(c, "DBText2")->text(), "Estepe");
        EXPECT_TRUE(tabTo(child(c, "DBEDIT7")));
        typeText("03/02/2024 09:15:30");
        press(Qt::Key_Tab);
        c.SpeedButton1->click(); // the motive, from its search
        backTo(c);
        EXPECT_EQ(child<QLabel>(c, "DBText4")->text(), "DESGASTE");
        EXPECT_TRUE(tabTo(child(c, "DBEdit2")));
        press(Qt::Key_Delete);
        press(Qt::Key_Tab);
        EXPECT_EQ(child<QLabel>(c, "DBText5")->text(), "");
        EXPECT_TRUE(tabTo(child(c, "DBEdit1")));
        typeText("7");
        press(Qt::Key_Tab);
        EXPECT_EQ(child<QLabel>(c, "DBText6")->text(), "CORTE LATERAL");
        EXPECT_TRUE(tabTo(child(c, "DBEdit12")));
        typeText("123456");
        press(Qt::Key_Tab);
        QTest::keyClick(&c, Qt::Key_S, Qt::ControlModifier); // "&Grava"
        EXPECT_FALSE(c.isVisible());
        return int(framework::mrOk);
    };
    screen->wwDBGrid2DblClick();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(messages(), (QStringList{"Posição não encontrada!", "Já existe pneu para a posição desejada"}));
    EXPECT_EQ(scalar(db, "SELECT DATA_MOVIMENTO || '|' || CODIGO_POSICAO || '|' || CODIGO_MOTIVO || '|' || "
                         "IFNULL(CODIGO_CAUSA, '-') || '|' || CODIGO_SERVICO || '|' || KMHS_MONTAGEM FROM "
                         "TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE SEQUENCIAL = " + inForce),
              "2024-02-03 09:15:30|2|1|-|7|123456");
    EXPECT_EQ(scalar(db, "SELECT GROUP_CONCAT(DATA_MOVIMENTO || '|' || CODIGO_POSICAO, ' ') FROM TRIVO_FRO.CONTA_CORRENTE_PNEU "
                         "WHERE CODIGO_PNEU = 1 AND SEQUENCIAL <> " + inForce),
              "2024-01-15 06:00:00|1 2024-01-20 10:00:00|1"); // the older ones untouched
    EXPECT_EQ(scalar(db, "SELECT CODIGO_POSICAO FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = 1"), "2");
    EXPECT_EQ(listed(screen->Q_Pneu_Montado), QStringList{"1"});
}

TEST_F(MovementScreen, ACorrectionThatFailsOrIsLeftChangesNothing) {
    RegisteredSearch search;
    // Nothing to correct on an empty list: no window.
    screen->Q_Equipamento.last(); // equipment 11 carries nothing
    screen->refreshMounted();
    screen->wwDBGrid2DblClick();
    EXPECT_EQ(dialogs->modalShowings("F_Movimentacao_Pneu_Altera_Montagem"), 0);
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    // A tire recorded there without a mounting (data from elsewhere): nothing to correct, and the user is told.
    sql(db, "INSERT INTO TRIVO_FRO.PNEU_EQUIPAMENTO (CODIGO_EQUIPAMENTO, CODIGO_POSICAO, CODIGO_PNEU) VALUES (11, 1, 3)");
    screen->refreshMounted();
    screen->wwDBGrid2DblClick();
    EXPECT_EQ(dialogs->modalShowings("F_Movimentacao_Pneu_Altera_Montagem"), 0);
    EXPECT_EQ(messages(), QStringList{"O pneu 3 não tem montagem registrada nesta posição: não há movimentação para alterar."});
    sql(db, "DELETE FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = 3");
    dialogs->shown.clear();
    screen->Q_Equipamento.first();
    screen->refreshMounted();
    const std::string before = *scalar(db, "SELECT GROUP_CONCAT(DATA_MOVIMENTO || CODIGO_POSICAO || IFNULL(SULCO_MONTAGEM, '-')) "
                                           "FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CODIGO_PNEU = 1");
    fleetdb::setSetting(db, fleetdb::setting::kDiskError, "PNEU_EQUIPAMENTO:UPDATE");
    windows["F_PesquisaGlobal"] = [](QDialog&) { return int(framework::mrCancel); };
    dialogs->answers = {framework::mrNo};
    windows["F_Movimentacao_Pneu_Altera_Montagem"] = [&](QDialog& w) {
        auto& c = static_cast<TF_Movimentacao_Pneu_Altera_Montagem&>(w);
        c.SpeedButton4->click(); // a search cancelled changes nothing
        backTo(c);
        EXPECT_EQ(child<QLineEdit>(c, "DBEdit5")->text(), "1");
        EXPECT_TRUE(tabTo(child(c, "DBEdit5")));
        typeText("2");
        EXPECT_TRUE(tabTo(child(c, "DBEdit9")));
        typeText("15");
        press(Qt::Key_Tab);
        c.B_Grava->click(); // the disk fails under the move of the tire
        EXPECT_TRUE(c.isVisible());
        EXPECT_EQ(child<QLineEdit>(c, "DBEdit5")->text(), "2"); // kept for another try
        fleetdb::setSetting(db, fleetdb::setting::kDiskError, std::nullopt);
        c.B_Sair->click(); // "Dados alterados. Deseja gravar o registro?" - No
        EXPECT_FALSE(c.isVisible());
        return int(framework::mrCancel);
    };
    screen->wwDBGrid2DblClick();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(fleetdb::translateError(errors[0].toStdString()).substr(0, 25), "Falha de leitura ou grava");
    EXPECT_EQ(messages(), QStringList{"Dados alterados. Deseja gravar o registro?"});
    EXPECT_EQ(*scalar(db, "SELECT GROUP_CONCAT(DATA_MOVIMENTO || CODIGO_POSICAO || IFNULL(SULCO_MONTAGEM, '-')) FROM "
                          "TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CODIGO_PNEU = 1"),
              before);
    EXPECT_EQ(scalar(db, "SELECT CODIGO_POSICAO FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = 1"), "1");
}

// Leaving the correction at once, from the position it opens on, asks nothing: the code left unchanged is no change.
TEST_F(MovementScreen, LeavingAnUntouchedCorrectionAsksNothing) {
    bool closed = false;
    windows["F_Movimentacao_Pneu_Altera_Montagem"] = [&](QDialog& w) {
        auto& c = static_cast<TF_Movimentacao_Pneu_Altera_Montagem&>(w);
        EXPECT_EQ(focused(), child(c, "DBEdit5"));
        press(Qt::Key_Escape);
        QCoreApplication::processEvents();
        closed = !c.isVisible();
        if (!closed) c.B_Sair->click();
        return int(framework::mrCancel);
    };
    screen->wwDBGrid2DblClick();
    EXPECT_TRUE(closed);
    EXPECT_EQ(messages(), QStringList{});
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// A reading that is no number is refused on leaving its edit and by the save, each naming the field and putting
// the focus back on it: the old reading is never stored in its place.
TEST_F(MovementScreen, ACorrectionRefusesAReadingThatIsNoNumber) {
    windows["F_Movimentacao_Pneu_Altera_Montagem"] = [&](QDialog& w) {
        auto& c = static_cast<TF_Movimentacao_Pneu_Altera_Montagem&>(w);
        EXPECT_TRUE(tabTo(child(c, "DBEdit12")));
        typeText("12x");
        press(Qt::Key_Tab);
        EXPECT_EQ(focused(), child(c, "DBEdit12")); // back to it
        c.B_Grava->click();
        EXPECT_TRUE(c.isVisible());
        EXPECT_EQ(focused(), child(c, "DBEdit12"));
        dialogs->answers = {framework::mrNo};
        c.B_Sair->click();
        EXPECT_FALSE(c.isVisible());
        return int(framework::mrCancel);
    };
    screen->wwDBGrid2DblClick();
    EXPECT_EQ(messages(), (QStringList{"Km / Hs Montagem: '12x' não é um valor numérico válido.",
                                       "Km / Hs Montagem: '12x' não é um valor numérico válido.",
                                       "Dados alterados. Deseja gravar o registro?"}));
    EXPECT_EQ(count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU", "CODIGO_PNEU = 1 AND KMHS_MONTAGEM IS NOT NULL"), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// The available-tire filter: what OK leaves in the list's parameters, whether the list was read again, whether
// the dialog stayed open, and what it said; every check passes before anything changes.
TEST_F(MovementScreen, TheAvailableTireFilter) {
    RegisteredSearch search;
    sql(db, "INSERT INTO TRIVO_FRO.MARCA_PNEU VALUES (2, 'PIRELLI'); INSERT INTO TRIVO_FRO.DESENHO VALUES (1, 'LISO'), (2, 'BLOCO')");
    addTire(9, 1, "S9");
    addLife(9, 1, "2024-06-10 15:30:00"); // bought during the day: a period ending that day includes it
    sql(db, "UPDATE TRIVO_FRO.PNEU SET CODIGO_MARCA = 2, CODIGO_CATEGORIA = 2 WHERE CODIGO_PNEU = 9");
    sql(db, "UPDATE TRIVO_FRO.PNEUS_VIDAS SET CODIGO_DESENHO = 2 WHERE CODIGO_PNEU = 9");
    screen->refreshLists();
    struct Case {
        const char* name;
        std::function<void(TF_Filtro_Pneu_Disponivel&)> fill;
        QString params;     // pneu tipo marca medida desenho categoria periodo inicial final
        QStringList listed; // the available list afterwards
        bool open;          // the dialog stayed open
        QString message;
    };
    auto text = [](QLineEdit* e, const QString& t) { e->setText(t); };
    const Case cases[] = {
        {"nothing", [](auto&) {}, "0 0 0 0 0 0 0 - -", {"3", "4", "9"}, false, {}},
        {"a brand", [&](auto& f) { text(f.Edit9, "2"); }, "0 0 2 0 0 0 0 - -", {"9"}, false, {}},
        {"an unknown brand", [&](auto& f) { text(f.Edit9, "77"); }, "0 0 2 0 0 0 0 - -", {"9"}, true, "Marca inexistente !"},
        {"a type that is no number", [&](auto& f) { text(f.Edit7, "abc"); }, "0 0 2 0 0 0 0 - -", {"9"}, true,
         "O código de Tipo deve ser um número inteiro: 'abc'."},
        {"\"0\" is looked up", [&](auto& f) { text(f.Edit13, "0"); }, "0 0 2 0 0 0 0 - -", {"9"}, true, "Desenho inexistente !"},
        {"a reversed period", [&](auto& f) { text(f.MorvinDateTimeEdit1, "02/02/2024"); text(f.MorvinDateTimeEdit2, "01/01/2024"); },
         "0 0 2 0 0 0 0 - -", {"9"}, true, "Período final deve ser maior que o inicial !"},
        {"one date only", [&](auto& f) { text(f.MorvinDateTimeEdit1, "01/01/2024"); }, "0 0 0 0 0 0 0 - -", {"3", "4", "9"}, false, {}},
        {"equal dates", [&](auto& f) { text(f.MorvinDateTimeEdit1, "10/06/2024"); text(f.MorvinDateTimeEdit2, "10/06/2024"); },
         "0 0 0 0 0 0 1 2024-06-10 2024-06-10", {"9"}, false, {}},
        {"a design and a category", [&](TF_Filtro_Pneu_Disponivel& f) { text(f.Edit13, "1"); f.findChild<QRadioButton*>("Rodoviarios")->setChecked(true); },
         "0 0 0 0 1 1 0 2024-06-10 2024-06-10", {"3", "4"}, false, {}},
        {"the other design and category", [&](TF_Filtro_Pneu_Disponivel& f) { text(f.Edit13, "2"); f.findChild<QRadioButton*>("Agricolas")->setChecked(true); },
         "0 0 0 0 2 2 0 2024-06-10 2024-06-10", {"9"}, false, {}},
        {"a tire", [&](auto& f) { text(f.Edit5, "4"); }, "4 0 0 0 0 0 0 2024-06-10 2024-06-10", {"4"}, false, {}},
    };
    engine::Query& q = screen->Q_Pneu;
    auto params = [&] {
        QStringList out;
        for (const char* p : {"pneu", "tipo", "marca", "medida", "desenho", "categoria", "periodo"}) out << q.paramByName(p).value().toString();
        for (const char* p : {"inicial", "final"})
            out << (q.paramByName(p).isNull() ? QString("-") : q.paramByName(p).value().toDateTime().date().toString("yyyy-MM-dd"));
        return out.join(' ');
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->shown.clear();
        bool stayedOpen = false;
        windows["F_Filtro_Pneu_Disponivel"] = [&](QDialog& w) {
            auto& f = static_cast<TF_Filtro_Pneu_Disponivel&>(w);
            c.fill(f);
            f.B_OK->click();
            stayedOpen = f.isVisible();
            if (stayedOpen) f.B_Cancela->click();
            return int(framework::mrOk);
        };
        screen->SpeedButton3->click();
        EXPECT_EQ(params(), c.params);
        EXPECT_EQ(listed(q), c.listed);
        EXPECT_EQ(stayedOpen, c.open);
        EXPECT_EQ(messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();

    // A tire that leaves the list empty turns the tire buttons off; a confirmed filter always turns off dismounting.
    screen->wwDBGrid3Event();
    sql(db, "UPDATE TRIVO_FRO.PNEU SET CODIGO_LOCALIZACAO = 1 WHERE CODIGO_PNEU = 4");
    windows["F_Filtro_Pneu_Disponivel"] = [](QDialog& w) {
        auto& f = static_cast<TF_Filtro_Pneu_Disponivel&>(w);
        f.Edit5->setText("5"); // away at a retreader: not available
        f.B_OK->click();
        return int(framework::mrOk);
    };
    screen->SpeedButton3->click();
    EXPECT_TRUE(q.isEmpty());
    for (QToolButton* b : {screen->B_Montar, screen->B_Sucatear, screen->b_ficha, screen->b_cadastro, screen->B_Desmontar})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

// Leaving a code shows its description; a tire locks type, brand, size and category; a search fills the code.
TEST_F(MovementScreen, TheAvailableTireFiltersFields) {
    RegisteredSearch search;
    windows["F_PesquisaGlobal"] = [](QDialog& w) {
        auto& p = static_cast<framework::TF_PesquisaGlobal&>(w);
        EXPECT_TRUE(p.Query.locate("Código", {1}));
        p.B_OK->click();
        return w.result();
    };
    windows["F_Filtro_Pneu_Disponivel"] = [](QDialog& w) {
        auto& f = static_cast<TF_Filtro_Pneu_Disponivel&>(w);
        EXPECT_EQ(focused(), f.Edit5);
        f.SpeedButton2->click(); // the brand from its search
        backTo(f);
        EXPECT_EQ(f.Edit9->text(), "1");
        EXPECT_EQ(f.Label4->text(), "MICHELIN");
        EXPECT_TRUE(tabTo(f.Edit5));
        typeText("3");
        press(Qt::Key_Tab);
        EXPECT_EQ(f.Label6->text(), "S3 MICHELIN 295/80R22.5 LISO"); // the server's description, serial first
        for (QWidget* locked : {static_cast<QWidget*>(f.Edit7), static_cast<QWidget*>(f.Edit9),
                                static_cast<QWidget*>(f.Edit11), f.MorvinRadioGroup1})
            EXPECT_FALSE(locked->isEnabled());
        EXPECT_EQ(focused(), f.Edit13);
        EXPECT_TRUE(tabTo(f.Edit5));
        press(Qt::Key_Backspace);
        press(Qt::Key_Tab);
        EXPECT_TRUE(f.Edit7->isEnabled());
        EXPECT_EQ(f.Edit9->text(), ""); // clearing the tire clears the other codes
        EXPECT_TRUE(tabTo(f.Edit11));
        typeText("9");
        press(Qt::Key_Tab);
        EXPECT_EQ(f.Edit11->text(), "");
        f.B_Cancela->click();
        return int(framework::mrCancel);
    };
    screen->SpeedButton3->click();
    EXPECT_EQ(messages(), QStringList{"Medida inexistente !"});
}

namespace {

// Codes for the equipment filter, and a third-party SCANIA beside the two own VOLVOs of the fleet.
void equipmentCodes(sqlite3* db) {
    sql(db, R"(
        INSERT INTO TRIVO_FRO.GRUPO VALUES (1, 'CAMINHÃO'), (2, 'UTILITÁRIO');
        INSERT INTO TRIVO_FRO.DENOMINACAO VALUES (1, 'TOCO');
        INSERT INTO TRIVO_FRO.MARCA VALUES (2, 'SCANIA');
        INSERT INTO TRIVO_FRO.MODELO VALUES (2, 'R 450');
        INSERT INTO TRIVO_FRO.TIPO_FROTA VALUES (1, 'PRÓPRIA');
        INSERT INTO TRIVO_FRO.PROPRIETARIO VALUES (1, 'TRIVO');
        INSERT INTO TRIVO_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, CODIGO_MARCA, CODIGO_MODELO, CODIGO_GRUPO,
            CODIGO_DENOMINACAO, CODIGO_TIPO, CODIGO_PROPRIETARIO, CONDICAO_EQUIPAMENTO, ATIVO_INATIVO, CODIGO_COR,
            CODIGO_MATERIAL, CODIGO_OBJETO_CUSTO) VALUES (12, 'SCA1N45', 2, 2, 2, 1, 1, 1, 'T', 'A', 1, 1, 1);
    )");
}

QStringList equipmentListed(engine::Query& q) {
    QStringList out;
    for (q.first(); !q.eof(); q.next()) out << q.fieldByName("codigo_equipamento")->asString();
    return out;
}

} // namespace

// OK of the equipment filter: the parameters the screen's equipment list receives, its rows, whether the
// dialog stayed open and what it said. A refused OK changes nothing: each row starts from the one before.
TEST_F(MovementScreen, TheEquipmentFilter) {
    equipmentCodes(db);
    screen->FormActivate();
    struct Case {
        const char* name;
        std::function<void(TF_Filtro_Equipamento&)> fill;
        QString params;     // equipamento marca modelo grupo denominacao tipo_frota proprietario condicao
        QStringList listed; // the equipment list afterwards
        bool open;          // the dialog stayed open
        QString message;
    };
    auto left = [](QLineEdit* e, const QString& t) { // typed, then left
        e->setText(t);
        e->setModified(true);
        emit e->editingFinished();
    };
    const Case cases[] = {
        {"nothing", [](auto&) {}, "0 0 0 0 0 0 0 N", {"10", "11", "12"}, false, {}},
        {"a brand", [](auto& f) { f.Edit7->setText("2"); }, "0 2 0 0 0 0 0 N", {"12"}, false, {}},
        {"group and brand", [](auto& f) { f.Edit4->setText("1"); f.Edit7->setText("1"); }, "0 1 0 1 0 0 0 N", {"10", "11"}, false, {}},
        {"one equipment", [&](auto& f) { left(f.Edit1, "12"); }, "12 0 0 0 0 0 0 T", {"12"}, false, {}},
        {"the condition kept after the equipment is cleared", [&](auto& f) { left(f.Edit1, "12"); left(f.Edit1, ""); },
         "0 0 0 0 0 0 0 T", {"12"}, false, {}},
        {"an own equipment", [&](auto& f) { left(f.Edit1, "10"); }, "10 0 0 0 0 0 0 P", {"10"}, false, {}},
        {"an unknown equipment", [](auto& f) { f.Edit1->setText("99"); }, "10 0 0 0 0 0 0 P", {"10"}, true, "Equipamento Inexistente !"},
        {"an unknown group", [](auto& f) { f.Edit4->setText("77"); }, "10 0 0 0 0 0 0 P", {"10"}, true, "Grupo Inexistente !"},
        {"an unknown denomination", [](auto& f) { f.Edit5->setText("77"); }, "10 0 0 0 0 0 0 P", {"10"}, true, "Denominação Inexistente !"},
        {"an unknown brand after a known group", [](auto& f) { f.Edit4->setText("1"); f.Edit7->setText("77"); },
         "10 0 0 0 0 0 0 P", {"10"}, true, "Marca Inexistente !"},
        {"\"0\" is looked up", [](auto& f) { f.Edit9->setText("0"); }, "10 0 0 0 0 0 0 P", {"10"}, true, "Modelo Inexistente !"},
        {"an unknown fleet type", [](auto& f) { f.Edit11->setText("77"); }, "10 0 0 0 0 0 0 P", {"10"}, true, "Tipo Inexistente !"},
        {"an unknown owner", [](auto& f) { f.Edit13->setText("77"); }, "10 0 0 0 0 0 0 P", {"10"}, true, "Proprietário Inexistente !"},
        {"a type that is no number", [](auto& f) { f.Edit11->setText("x"); }, "10 0 0 0 0 0 0 P", {"10"}, true,
         "O código de Tipo deve ser um número inteiro: 'x'."},
        {"an equipment that is no number", [](auto& f) { f.Edit1->setText("1O"); }, "10 0 0 0 0 0 0 P", {"10"}, true,
         "O código de Equipamento deve ser um número inteiro: '1O'."},
        {"every criterion", [](auto& f) {
             for (QLineEdit* e : {f.Edit4, f.Edit5, f.Edit7, f.Edit9, f.Edit11, f.Edit13}) e->setText("1");
         }, "0 1 1 1 1 1 1 N", {"10", "11"}, false, {}},
    };
    engine::Query& q = screen->Q_Equipamento;
    auto params = [&] {
        QStringList out;
        for (const char* p : {"equipamento", "marca", "modelo", "grupo", "denominacao", "tipo_frota", "proprietario", "condicao"})
            out << q.paramByName(p).value().toString();
        return out.join(' ');
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->shown.clear();
        bool stayedOpen = false;
        QString focus;
        windows["F_Filtro_Equipamento"] = [&](QDialog& w) {
            auto& f = static_cast<TF_Filtro_Equipamento&>(w);
            c.fill(f);
            f.B_OK->click();
            stayedOpen = f.isVisible();
            focus = f.focusWidget() ? f.focusWidget()->objectName() : QString();
            if (stayedOpen) f.B_Cancela->click();
            return int(framework::mrOk);
        };
        screen->SpeedButton2->click();
        EXPECT_EQ(params(), c.params);
        EXPECT_EQ(equipmentListed(q), c.listed);
        EXPECT_EQ(stayedOpen, c.open);
        EXPECT_EQ(messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        if (c.open) {
            EXPECT_TRUE(focus.startsWith("Edit")) << focus.toStdString();
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();

    // The mounted list follows the equipment current after the filter; dismounting is off after a confirmed one.
    screen->FormActivate();
    ASSERT_TRUE(q.locate("codigo_equipamento", {10}));
    screen->wwDBGrid2Event();
    EXPECT_TRUE(screen->B_Desmontar->isEnabled());
    windows["F_Filtro_Equipamento"] = [](QDialog& w) {
        auto& f = static_cast<TF_Filtro_Equipamento&>(w);
        f.Edit1->setText("11");
        f.B_OK->click();
        return int(framework::mrOk);
    };
    screen->SpeedButton2->click();
    EXPECT_EQ(screen->Q_Pneu_Montado.paramByName("Equipamento").value().toLongLong(), 11);
    EXPECT_TRUE(screen->Q_Pneu_Montado.isEmpty());
    EXPECT_FALSE(screen->B_Desmontar->isEnabled());
}

// Leaving the equipment code fills and locks the other criteria with its own; clearing it unlocks them and
// keeps the condition; an unknown criterion is cleared with its message; a search fills a code or, cancelled,
// nothing.
// A code typed and at once OK by its accelerator (the code never left): one refusal, one message.
TEST_F(MovementScreen, ABadCodeAndOkAtOnceAreRefusedOnce) {
    const std::pair<const char*, std::function<void()>> filters[] = {
        {"F_Filtro_Equipamento", [&] { screen->SpeedButton2->click(); }},
        {"F_Filtro_Pneu_Disponivel", [&] { screen->SpeedButton3->click(); }}};
    for (const auto& [name, open] : filters) {
        SCOPED_TRACE(name);
        dialogs->shown.clear();
        windows[name] = [](QDialog& w) {
            typeText("99");
            accelerator(Qt::Key_O);
            EXPECT_TRUE(w.isVisible());
            QTest::keyClick(&w, Qt::Key_Escape);
            return int(framework::mrCancel);
        };
        open();
        EXPECT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
    }
}

TEST_F(MovementScreen, TheEquipmentFiltersFields) {
    equipmentCodes(db);
    RegisteredSearch search;
    bool choose = true;
    windows["F_PesquisaGlobal"] = [&](QDialog& w) {
        auto& p = static_cast<framework::TF_PesquisaGlobal&>(w);
        if (!choose) {
            p.B_Cancela->click();
            return w.result();
        }
        EXPECT_TRUE(p.Query.locate("Código", {2}));
        p.B_OK->click();
        return w.result();
    };
    windows["F_Filtro_Equipamento"] = [&](QDialog& w) {
        auto& f = static_cast<TF_Filtro_Equipamento&>(w);
        const QList<QLineEdit*> criteria{f.Edit4, f.Edit5, f.Edit7, f.Edit9, f.Edit11, f.Edit13};
        EXPECT_EQ(focused(), f.Edit1);
        EXPECT_FALSE(f.findChild<QWidget*>("Panel1")->isEnabled());
        typeText("12");
        press(Qt::Key_Tab);
        QStringList codes, labels;
        for (QLineEdit* e : criteria) codes << e->text();
        for (QLabel* l : {f.Label1, f.Label2, f.Label3, f.Label4, f.Label5, f.Label7}) labels << l->text();
        EXPECT_EQ(codes.join(' '), "2 1 2 2 1 1");
        EXPECT_EQ(labels.join('|'), "UTILITÁRIO|TOCO|SCANIA|R 450|PRÓPRIA|TRIVO");
        EXPECT_FALSE(f.Label6->text().isEmpty());
        for (QLineEdit* e : criteria) EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
        EXPECT_TRUE(f.CheckBox2->isChecked());
        EXPECT_FALSE(f.CheckBox1->isChecked());

        // With the criteria locked only the equipment takes the focus; Enter checks it again.
        EXPECT_EQ(focused(), f.Edit1);
        press(Qt::Key_End);
        press(Qt::Key_Backspace);
        press(Qt::Key_Backspace);
        press(Qt::Key_Return);
        for (QLineEdit* e : criteria) {
            EXPECT_TRUE(e->isEnabled()) << e->objectName().toStdString();
            EXPECT_EQ(e->text(), "");
        }
        EXPECT_EQ(f.Label3->text(), "");
        EXPECT_TRUE(f.CheckBox2->isChecked()); // the last equipment's condition stays

        EXPECT_TRUE(tabTo(f.Edit7));
        typeText("9");
        press(Qt::Key_Tab);
        EXPECT_EQ(f.Edit7->text(), "");
        EXPECT_EQ(focused(), f.Edit7);

        f.SpeedButton3->click(); // the brand from its search
        backTo(f);
        EXPECT_EQ(f.Edit7->text(), "2");
        EXPECT_EQ(f.Label3->text(), "SCANIA");
        choose = false;
        f.SpeedButton3->click();
        backTo(f);
        EXPECT_EQ(f.Edit7->text(), "2");
        EXPECT_EQ(f.Label3->text(), "SCANIA");

        EXPECT_TRUE(tabTo(f.Edit1));
        typeText("99");
        press(Qt::Key_Tab);
        EXPECT_EQ(focused(), f.Edit1);
        EXPECT_EQ(f.Edit1->text(), "99"); // the equipment code stays, the criteria go
        EXPECT_EQ(f.Edit7->text(), "");
        f.B_Cancela->click();
        return int(framework::mrCancel);
    };
    screen->SpeedButton2->click();
    EXPECT_EQ(messages(), (QStringList{"Marca inexistente !", "Equipamento inexistente !"}));
    EXPECT_EQ(screen->Q_Equipamento.paramByName("condicao").value().toString(), "N"); // cancelled: nothing written
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// The axle diagram beside the mounted list: equipment 10's model has used positions 1 (DE), 2 (EST) and 3 (TE).
class AxleDiagramOnTheScreen : public MovementScreen {
protected:
    AxleDiagram* diagram() const { return screen->DiagramaEixos; }
    int wheelOf(const QString& abbreviation) const {
        const auto& wheels = diagram()->wheels();
        for (size_t i = 0; i < wheels.size(); ++i)
            if (wheels[i].abbreviation.trimmed() == abbreviation) return static_cast<int>(i);
        ADD_FAILURE() << "no wheel " << abbreviation.toStdString();
        return -1;
    }
    QString drawn() const {
        QStringList out;
        for (const auto& w : diagram()->wheels()) out << w.abbreviation.trimmed() + ":" + (w.tire ? QString::number(w.tire) : "-");
        return out.join(" ");
    }
    QString marked() const {
        const int i = diagram()->current();
        return i < 0 ? QString() : diagram()->wheels()[static_cast<size_t>(i)].abbreviation.trimmed();
    }
    // An available tire let go over a wheel, as the drag from the available list delivers it.
    void dropOnWheel(int tire, const QString& abbreviation) {
        QMimeData data;
        data.setData(AxleDiagram::kTireFormat, QByteArray::number(tire));
        const QPoint at = diagram()->wheelRect(wheelOf(abbreviation)).center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(diagram(), &enter);
        QDragMoveEvent over(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(diagram(), &over);
        EXPECT_TRUE(over.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(diagram(), &drop);
        QCoreApplication::processEvents(); // the mounting starts once the drag is over
    }
    // Every tire on a wheel is in the mounted list at that position, and every row of the list is on a wheel.
    void agreeWithTheMountedList() {
        QStringList fromList, fromDiagram;
        engine::Query& q = screen->Q_Pneu_Montado;
        for (q.first(); !q.eof(); q.next())
            fromList << q.fieldByName("CODIGO_POSICAO")->asString() + ":" + q.fieldByName("CODIGO_PNEU")->asString();
        for (const auto& w : diagram()->wheels())
            if (w.tire != 0) fromDiagram << QString::number(w.position) + ":" + QString::number(w.tire);
        fromList.sort();
        fromDiagram.sort();
        EXPECT_EQ(fromDiagram.join(" ").toStdString(), fromList.join(" ").toStdString());
    }
};

TEST_F(AxleDiagramOnTheScreen, MountsOnAnEmptyWheelRefusesAnOccupiedOneAndFollowsTheLists) {
    ASSERT_TRUE(diagram()->isVisible());
    EXPECT_EQ(drawn(), "EST:- DE:1 TE:-"); // tire 2 is scrapped, 6 away at a retreader
    EXPECT_EQ(marked(), "DE");             // the mounted list's current row
    agreeWithTheMountedList();

    // Tire 3 dropped on the spare: the account opens on "Montar" at that position, without the position dialog.
    chooseAvailable(3);
    windows["F_Conta_Corrente_Pneu"] = [this](QDialog& w) {
        auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
        EXPECT_TRUE(account.CheckBox1->isChecked());
        EXPECT_EQ(account.TB_Conta_Corrente_Pneu.state(), engine::DataSetState::Insert);
        EXPECT_EQ(account.TB_Conta_Corrente_Pneu.fieldByName("CODIGO_POSICAO")->asInteger(), 2);
        EXPECT_EQ(account.TB_Conta_Corrente_Pneu.fieldByName("CODIGO_PNEU")->asInteger(), 3);
        account.TB_Conta_Corrente_Pneu.fieldByName("SULCO_MONTAGEM")->setValue(15.0);
        account.B_Sair->click();
        return int(framework::mrOk);
    };
    dropOnWheel(3, "EST");
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(dialogs->modalShowings("F_Posicao_Movimentacao_Pneus"), 0);
    EXPECT_EQ(count(db, "TRIVO_FRO.PNEU_EQUIPAMENTO", "CODIGO_PNEU = 3 AND CODIGO_EQUIPAMENTO = 10 AND CODIGO_POSICAO = 2"), 1);
    EXPECT_EQ(drawn(), "EST:3 DE:1 TE:-");
    agreeWithTheMountedList();

    // Dropped on an occupied wheel: refused with the position dialog's message; nothing opens, nothing is written.
    const auto movements = count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU", "1 = 1");
    screen->Q_Pneu.first();
    dropOnWheel(screen->Q_Pneu.fieldByName("CODIGO_PNEU")->asInteger(), "DE");
    EXPECT_EQ(messages(), QStringList{"Já existe pneu para a posição desejada"});
    EXPECT_EQ(dialogs->modalShowings("F_Conta_Corrente_Pneu"), 1);
    EXPECT_EQ(count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU", "1 = 1"), movements);

    // A click on a wheel makes its tire the mounted list's current row; the list moving marks its wheel.
    QTest::mouseClick(diagram(), Qt::LeftButton, {}, diagram()->wheelRect(wheelOf("EST")).center());
    EXPECT_EQ(screen->Q_Pneu_Montado.fieldByName("CODIGO_PNEU")->asInteger(), 3);
    EXPECT_EQ(screen->Movimento.GradeAtual, 1);
    EXPECT_TRUE(screen->B_Sucatear->isEnabled());
    ASSERT_TRUE(screen->Q_Pneu_Montado.locate("CODIGO_PNEU", {1}));
    EXPECT_EQ(marked(), "DE");

    // The wheel's menu dismounts its tire through the account, opened on "Desmontar".
    windows["F_Conta_Corrente_Pneu"] = [](QDialog& w) {
        auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
        EXPECT_TRUE(account.CheckBox2->isChecked());
        EXPECT_EQ(account.TB_Conta_Corrente_Pneu.fieldByName("CODIGO_PNEU")->asInteger(), 3);
        account.TB_Conta_Corrente_Pneu.fieldByName("CODIGO_MOTIVO")->setValue(1);
        account.B_Sair->click();
        return int(framework::mrOk);
    };
    dialogs->menuChoices = {"&Desmontar"};
    const QPoint spare = diagram()->wheelRect(wheelOf("EST")).center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, spare, diagram()->mapToGlobal(spare));
    QApplication::sendEvent(diagram(), &menu);
    EXPECT_EQ(dialogs->shown.at(dialogs->shown.size() - 2).text, "&Desmontar|&Sucatear|Ficha &Histórica");
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(count(db, "TRIVO_FRO.PNEU_EQUIPAMENTO", "CODIGO_PNEU = 3"), 0);
    EXPECT_EQ(drawn(), "EST:- DE:1 TE:-");
    agreeWithTheMountedList();
}

TEST_F(AxleDiagramOnTheScreen, TheKeyboardReachesEveryWheelAndActsOnIt) {
    screen->wwDBGrid2->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), diagram());
    EXPECT_EQ(marked(), "DE");
    // Axle 1, axle 2, then the spare box below them.
    for (auto [key, wheel] : {std::pair{Qt::Key_Down, "TE"}, {Qt::Key_Down, "EST"}, {Qt::Key_Down, "EST"},
                              {Qt::Key_Up, "TE"}, {Qt::Key_Right, "TE"}, {Qt::Key_Up, "DE"}}) {
        press(key);
        EXPECT_EQ(marked(), wheel) << "after key " << key;
    }
    press(Qt::Key_Return); // a mounted wheel: its mounting's correction
    EXPECT_EQ(dialogs->modalShowings("F_Movimentacao_Pneu_Altera_Montagem"), 1);
    backTo(*screen);
    diagram()->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_Space);
    ASSERT_FALSE(dialogs->shown.empty());
    EXPECT_EQ(dialogs->shown.back().what, ScriptedDialogService::Shown::What::Menu);
    EXPECT_EQ(dialogs->shown.back().text, "&Desmontar|&Sucatear|Ficha &Histórica");
    // An empty wheel: its menu, and Enter, mount the available list's current tire there.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_EQ(marked(), "EST");
    press(Qt::Key_Space);
    EXPECT_EQ(dialogs->shown.back().text, "&Montar aqui o pneu disponível selecionado");
    chooseAvailable(3);
    windows["F_Conta_Corrente_Pneu"] = [](QDialog& w) {
        auto& account = static_cast<Tf_Conta_Corrente_Pneu&>(w);
        EXPECT_TRUE(account.CheckBox1->isChecked());
        EXPECT_EQ(account.TB_Conta_Corrente_Pneu.fieldByName("CODIGO_POSICAO")->asInteger(), 2);
        EXPECT_EQ(account.TB_Conta_Corrente_Pneu.fieldByName("CODIGO_PNEU")->asInteger(), 3);
        return escapeFrom(w);
    };
    const auto movements = count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU", "1 = 1");
    diagram()->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_Return);
    EXPECT_EQ(dialogs->modalShowings("F_Conta_Corrente_Pneu"), 1);
    EXPECT_EQ(count(db, "TRIVO_FRO.CONTA_CORRENTE_PNEU", "1 = 1"), movements); // cancelled: nothing written
    backTo(*screen);
    diagram()->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), screen->SpeedButton1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(AxleDiagramOnTheScreen, HiddenFromTheToolBarRememberedAndDraggedOnto) {
    screen->b_diagrama->click();
    EXPECT_FALSE(diagram()->isVisible());
    {
        Tf_Movimentacao_Pneus again; // the choice outlives the screen
        EXPECT_FALSE(again.b_diagrama->isChecked());
        EXPECT_TRUE(again.DiagramaEixos->isHidden());
    }
    // Shown again, it draws the vehicle as it is now.
    sql(db, "DELETE FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = 1");
    screen->b_diagrama->click();
    EXPECT_TRUE(diagram()->isVisible());
    EXPECT_EQ(drawn(), "EST:- DE:- TE:-");
    sql(db, "INSERT INTO TRIVO_FRO.PNEU_EQUIPAMENTO (CODIGO_PNEU, CODIGO_EQUIPAMENTO, CODIGO_POSICAO) VALUES (1, 10, 1)");

    // Pressing on an available tire and moving away drags it, carrying its code.
    QWidget* rows = screen->wwDBGrid3->viewport();
    const QPoint second = screen->wwDBGrid3->visualRect(screen->wwDBGrid3->model()->index(1, 0)).center();
    QTest::mousePress(rows, Qt::LeftButton, {}, second);
    QMouseEvent away(QEvent::MouseMove, QPointF(second + QPoint(40, 0)), rows->mapToGlobal(QPointF(second + QPoint(40, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rows, &away);
    QTest::mouseRelease(rows, Qt::LeftButton, {}, second + QPoint(40, 0));
    ASSERT_FALSE(dialogs->shown.empty());
    EXPECT_EQ(dialogs->shown.back().what, ScriptedDialogService::Shown::What::Drag);
    EXPECT_EQ(dialogs->shown.back().text, "4");
}

// "Pneus a Ate&nder" from the tool bar: the row the user picks there is shown on the screen once the list closes,
// a worn tire on its equipment, a tire away on its dispatch in the list of tires away.
TEST_F(AxleDiagramOnTheScreen, TheWorklistShowsTheFindingTheUserPicks) {
    WornTires worn(*this, operations::DataServidor());
    sql(db, "INSERT INTO TRIVO_FRO.POSICAO VALUES (4, 'Traseiro direito', 'TD', 2, 1)");
    worn.wornThenOn(9, 11, 4, 18, 14, 4.5); // 2,5 mm now, past its pull point
    worn.trips(11);
    const qint64 dispatch = std::stoll(scalar(db, "SELECT SEQUENCIAL_MANUTENCAO_EXTERNA FROM TRIVO_FRO.MANUTENCAO_EXTERNA WHERE CODIGO_PNEU = 6").value_or("0"));
    ASSERT_NE(screen->currentEquipment(), 11);

    char kind = 'a';
    qint64 tire = 9;
    windows["F_Pneus_Atender"] = [&](QDialog& w) {
        const auto& shown = static_cast<analysis::TF_Pneus_Atender&>(w).shown();
        auto picked = std::find_if(shown.begin(), shown.end(), [&](const auto& f) { return f.kind == kind && f.tire == tire; });
        if (picked == shown.end()) {
            ADD_FAILURE() << "no finding " << kind << " for tire " << tire;
            return int(framework::mrCancel);
        }
        auto* grid = w.findChild<QTableView*>();
        grid->setCurrentIndex(grid->model()->index(static_cast<int>(picked - shown.begin()), 0));
        QTest::keyClick(grid, Qt::Key_Return);
        return int(framework::mrCancel);
    };
    qint64 awayOn = 0;
    windows["F_Pneus_Manutencao_Externa"] = [&](QDialog& w) {
        awayOn = static_cast<external::TF_Pneus_Manutencao_Externa&>(w).Q_Remessas_Abertas.fieldByName("SEQUENCIAL_MANUTENCAO_EXTERNA")->asInteger();
        return int(framework::mrCancel);
    };

    screen->wwDBGrid1->setFocus();
    accelerator(Qt::Key_N);
    EXPECT_EQ(dialogs->modalShowings("F_Pneus_Atender"), 1);
    EXPECT_EQ(screen->currentEquipment(), 11);
    EXPECT_EQ(screen->Q_Pneu_Montado.fieldByName("CODIGO_PNEU")->asInteger(), 9);
    EXPECT_EQ(screen->Movimento.GradeAtual, 1); // the tire buttons act on it
    EXPECT_EQ(marked(), "TD");

    kind = 'c';
    tire = 6;
    screen->b_atenderClick();
    EXPECT_EQ(awayOn, dispatch);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// The wear projected on equipment 11, counted back from the server's now: tire 7 at DE is the worked example (18 to
// 14 mm over 40,000 km, on again at 16 mm with 20,000 km run since: 14,0 mm); tire 9 at TD wore the same way and
// went on again at 4,5 mm, now past its pull point of 3 mm; tire 8 at TE has closed no mounting, and too few of the
// fleet's have for a figure to stand in for its own.
TEST_F(AxleDiagramOnTheScreen, TheEstimatedTreadInTheMountedListAndOnTheWheels) {
    const QDateTime now = operations::DataServidor();
    WornTires worn(*this, now);
    sql(db, "INSERT INTO TRIVO_FRO.POSICAO VALUES (4, 'Traseiro direito', 'TD', 2, 1)");
    worn.wornThenOn(7, 11, 1, 18, 14, 16);
    worn.wornThenOn(9, 11, 4, 18, 14, 4.5);
    addTire(8, 1, "S8");
    addLife(8, 1, worn.before(400));
    sql(db, "UPDATE TRIVO_FRO.CONTA_CORRENTE_PNEU SET SULCO_MONTAGEM = 10 WHERE SEQUENCIAL = " +
                std::to_string(move(8, "M", worn.before(100), 3, 11)));
    worn.trips(11);
    ASSERT_TRUE(screen->Q_Equipamento.locate("codigo_equipamento", {11}));
    screen->refreshMounted();

    // The list's own columns as they were, the estimate after them.
    QAbstractItemModel* list = screen->wwDBGrid2->model();
    QStringList titles;
    for (int c = 0; c < list->columnCount(); ++c) titles << list->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles.join("|").toStdString(),
              "Posição|Cód. Pneu|Pneu|Vida Atual|Km / Hs Vida|Km / Hs Vida Útil|Sulco Est.");
    auto estimated = [list](int tire) {
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->index(r, 1).data().toInt() == tire) return list->index(r, list->columnCount() - 1).data().toString();
        ADD_FAILURE() << "tire " << tire << " not in the mounted list";
        return QString();
    };

    const QString removal = now.date().addDays(220).toString("dd/MM/yyyy"), today = now.date().toString("dd/MM/yyyy");
    const struct {
        int tire;
        const char* wheel;
        const char* column;
        operations::Tread state; // of tire 9 by its reading at mounting alone: near
        QString tooltip;
    } cases[] = {
        {7, "DE", "14,0", operations::Tread::Good,
         "Sulco estimado: 14,0 mm (próprio, 0,100 mm/1.000 km)\nRemoção prevista: " + removal + " (110.000 km)"},
        {9, "TD", "2,5", operations::Tread::Worn,
         "Sulco estimado: 2,5 mm (próprio, 0,100 mm/1.000 km)\nRemoção prevista: " + today + " (0 km)"},
        {8, "TE", "", operations::Tread::Good, "Sulco estimado: sem estimativa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("tire " + std::to_string(c.tire));
        EXPECT_EQ(estimated(c.tire).toStdString(), c.column);
        const int wheel = wheelOf(c.wheel);
        ASSERT_GE(wheel, 0);
        EXPECT_EQ(diagram()->wheels()[static_cast<size_t>(wheel)].state, c.state);
        const QString tooltip = diagram()->describe(wheel);
        EXPECT_TRUE(tooltip.endsWith("\n" + c.tooltip)) << tooltip.toStdString();
    }
    if (const QByteArray shots = qgetenv("FROTA_SCREENSHOTS"); !shots.isEmpty()) {
        screen->resize(screen->sizeHint()); // as it opens on a desktop with the room
        screen->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath("movement-wear.png"));
    }

    // Read again after the user's action: 10,000 km more since, 1,0 mm more worn.
    trip(worn.before(1), 10000, 11);
    screen->refreshLists();
    EXPECT_EQ(estimated(7).toStdString(), "13,0");
    EXPECT_EQ(estimated(8).toStdString(), "");
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}
