// The tire record card opened from the movement screen, as a user meets it: one tire, its codes with their
// descriptions, its lives with their situations and suppliers, and nothing that changes the fleet.
#include <testing/connected.hpp>
#include <testing/fleet.hpp>
#include <testing/scripted.hpp>
#include <testing/wear.hpp>

#include <framework/dialogs.hpp>
#include <movement/Tf_Movimentacao_Pneus.hpp>
#include <operations/routines.hpp>
#include <register/TF_Pneu.hpp>

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

using namespace testing_fleet;
using registry::TF_Pneu;

namespace {

// Tire 7 in stock with a closed first life bought from a supplier and a second life refused by the retreader,
// which names no supplier; tire 8 in stock; tire 9 mounted on equipment 10.
class RecordCard : public testing_engine::ConnectedFixture {
protected:
    testing_windows::ScriptedDialogs scripted;
    testing_windows::CollectedErrors collected;
    std::unique_ptr<movement::Tf_Movimentacao_Pneus> screen;

    void SetUp() override {
        ConnectedFixture::SetUp();
        sql(db, "INSERT INTO TRIVO_MAT.FORNECEDOR VALUES (1, 'PNEUS RODOBAN LTDA')");
        addTire(7, 2, "S7");
        addTire(8, 1, "S8");
        addTire(9, 1, "S9");
        addLife(7, 1, "2023-01-10 00:00:00");
        addLife(7, 2, "2024-03-05 00:00:00");
        addLife(8, 1, "2024-01-01 00:00:00");
        addLife(9, 1, "2024-01-01 00:00:00");
        sql(db, "UPDATE TRIVO_FRO.PNEUS_VIDAS SET CODIGO_FORNECEDOR = 1, KMHS_ACUMULADO = 41000 WHERE CODIGO_PNEU = 7 AND NR_VIDA = 1");
        sql(db, "UPDATE TRIVO_FRO.PNEU SET DATA_RECUSA = '2024-04-01 00:00:00', NR_LONAS = 16, NOVO_USADO = 'U', "
                "EQUIPAMENTO_MONTADO = NULL WHERE CODIGO_PNEU = 7");
        move(9, "M", "2024-02-01 08:00:00", 1);
        screen = std::make_unique<movement::Tf_Movimentacao_Pneus>();
        ASSERT_TRUE(testing_windows::showActive(*screen));
    }
    void TearDown() override {
        screen.reset();
        ConnectedFixture::TearDown();
    }
    // Opens the card from the screen on the tire of `list` (0 available, 1 mounted) and lets `look` see it.
    void openCard(int list, int tire, const std::function<void(TF_Pneu&)>& look) {
        engine::Query& q = list == 0 ? screen->Q_Pneu : screen->Q_Pneu_Montado;
        ASSERT_TRUE(q.locate("CODIGO_PNEU", {tire}));
        screen->Movimento.GradeAtual = list;
        bool seen = false;
        scripted.service->onModal = [&](QDialog& w) {
            seen = true;
            look(static_cast<TF_Pneu&>(w));
            return int(framework::mrCancel);
        };
        screen->b_cadastro->setEnabled(true);
        screen->b_cadastro->click();
        EXPECT_TRUE(seen);
    }
    static QStringList column(engine::DataSet& d, const char* field) {
        QStringList out;
        for (d.first(); !d.eof(); d.next()) out << d.fieldByName(field)->displayText();
        return out;
    }
};

} // namespace

TEST_F(RecordCard, ShowsTheChosenTireAloneWithItsLivesAndNothingToEdit) {
    openCard(0, 7, [&](TF_Pneu& card) {
        EXPECT_EQ(card.objectName(), "F_Pneu");
        EXPECT_EQ(card.windowTitle(), "Pneus");
        EXPECT_EQ(card.TB_Pneu.filter(), "(codigo_pneu = 7)");
        // As the card opened, before anything here moves its record.
        EXPECT_EQ(card.DBEdit1->text(), "7");
        EXPECT_EQ(card.DBEdit7->text(), "S7");
        EXPECT_EQ(card.DBEdit9->text(), "16");
        EXPECT_EQ(card.DBEdit18->text(), "Rodoviário");
        EXPECT_EQ(card.DBEdit17->text(), "295/80R22.5");
        EXPECT_EQ(card.DBEdit16->text(), "LISO");
        EXPECT_EQ(card.DBEdit13->text(), "MICHELIN");
        EXPECT_EQ(card.DBEdit8->text(), "2");
        EXPECT_EQ(card.DBRadioGroup1->itemIndex(), 1); // "Usado"
        EXPECT_EQ(card.TB_Pneu.fieldByName("Localizacao")->asString(), "Estoque");
        EXPECT_EQ(column(card.TB_Pneu, "CODIGO_PNEU"), QStringList{"7"}); // the chosen tire alone

        for (QWidget* w : std::initializer_list<QWidget*>{card.B_Grava, card.B_Altera, card.B_Novo, card.B_Exclui, card.B_Print,
                                                          card.DB_Navigator, card.B_Add, card.B_Upd, card.B_Del, card.DBEdit8,
                                                          card.wwDBLookupComboDlg1, card.wwDBLookupComboDlg2,
                                                          card.wwDBLookupComboDlg3, card.wwDBLookupComboDlg4,
                                                          card.wwDBLookupComboDlg6})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(card.B_Sair->isEnabled());

        // The lives: the first closed, bought from the supplier; the current one refused, with no supplier.
        EXPECT_EQ(column(card.TB_Vida_Pneu, "NR_VIDA"), (QStringList{"1", "2"}));
        EXPECT_EQ(column(card.TB_Vida_Pneu, "situacao"), (QStringList{"Encerrada", "Recusado"}));
        EXPECT_EQ(column(card.TB_Vida_Pneu, "Fornecedor"), (QStringList{"PNEUS RODOBAN LTDA", ""}));
        EXPECT_EQ(card.wwDBGrid1->model()->rowCount(), 2);
        EXPECT_EQ(card.wwDBGrid1->model()->index(1, 0).data().toString(), "Recusado");
    });
    EXPECT_EQ(collected.messages.join("\n").toStdString(), "");
}

TEST_F(RecordCard, AMountedTireFromTheMountedListAndTheKeyboard) {
    openCard(1, 9, [&](TF_Pneu& card) {
        EXPECT_EQ(column(card.TB_Pneu, "CODIGO_PNEU"), QStringList{"9"});
        EXPECT_EQ(column(card.TB_Vida_Pneu, "situacao"), QStringList{"Ativa"});
        EXPECT_EQ(QApplication::focusWidget(), card.DBEdit1);
        QTest::keyClick(card.DBEdit1, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), card.DBEdit3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(card.isVisible());
    });
}

// What a user might try at the counter: typing over the fields, picking the other state, the record keys,
// clicking every button; the tire stays as it was.
TEST_F(RecordCard, NothingAUserDoesChangesTheTire) {
    const auto before = scalar(db, "SELECT NR_SERIE || NOVO_USADO || NR_LONAS || CODIGO_MARCA FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 7");
    openCard(0, 7, [&](TF_Pneu& card) {
        QApplication::setActiveWindow(&card);
        for (framework::DBEdit* e : {card.DBEdit1, card.DBEdit7, card.DBEdit9, card.DBEdit6, card.DBEdit15}) {
            e->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(e, "99");
            QTest::keyClick(e, Qt::Key_Backspace);
            QTest::keyClick(e, Qt::Key_Return);
            QTest::keyClick(e, Qt::Key_Tab);
        }
        card.DBRadioGroup1->findChildren<QRadioButton*>().at(0)->click();
        for (auto key : {QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::Key_Insert), QKeySequence(Qt::Key_Delete),
                         QKeySequence(Qt::ALT | Qt::Key_G), QKeySequence(Qt::ALT | Qt::Key_A), QKeySequence(Qt::ALT | Qt::Key_N),
                         QKeySequence(Qt::ALT | Qt::Key_E), QKeySequence(Qt::ALT | Qt::Key_D)})
            QTest::keySequence(&card, key);
        for (QToolButton* b : card.ToolBar1->findChildren<QToolButton*>())
            if (b != card.B_Sair) b->click();
        for (QAbstractButton* b : {static_cast<QAbstractButton*>(card.B_Add), static_cast<QAbstractButton*>(card.B_Upd),
                                   static_cast<QAbstractButton*>(card.B_Del)})
            b->click();
        EXPECT_EQ(card.TB_Pneu.state(), engine::DataSetState::Browse);
        EXPECT_EQ(card.TB_Vida_Pneu.state(), engine::DataSetState::Browse);
        EXPECT_EQ(card.DBEdit7->text(), "S7");
        EXPECT_EQ(card.DBRadioGroup1->itemIndex(), 1);
        EXPECT_EQ(scripted.service->shown.size(), 1u); // no dialog, no question
    });
    EXPECT_EQ(scalar(db, "SELECT NR_SERIE || NOVO_USADO || NR_LONAS || CODIGO_MARCA FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = 7"), before);
    EXPECT_EQ(count(db, "TRIVO_FRO.PNEUS_VIDAS"), 4);
    EXPECT_EQ(collected.messages.join("\n").toStdString(), "");
}

// "Desgaste" for the tire the card opens on, as the movement screen opens it: the worked example on equipment 11
// (km) and on equipment 12 (hours), a mounted tire with no rate to project from, and one in stock.
TEST_F(RecordCard, TheWearGroupOfTheCurrentTire) {
    const QDateTime now = operations::DataServidor();
    WornTires worn(*this, now);
    addEquipment(11, "XYZ9A99");
    addEquipment(12, "PC200");
    sql(db, "UPDATE TRIVO_FRO.EQUIPAMENTO SET ODOMETRO_HORIMETRO = 'H' WHERE CODIGO_EQUIPAMENTO = 12");
    worn.wornThenOn(20, 11, 1, 18, 14, 16);
    worn.wornThenOn(21, 12, 1, 18, 14, 16);
    worn.trips(11);
    worn.trips(12);
    screen->Q_Equipamento.close(); // the two new equipment among the screen's
    screen->Q_Equipamento.open();
    const QString removal = now.date().addDays(220).toString("dd/MM/yyyy");
    const struct {
        int equipment, list, tire; // list 0 available, 1 mounted
        QStringList texts;         // estimate, rate, source, the caption of what is left, what is left, removal
    } cases[] = {
        {11, 1, 20, {"14,0 mm", "0,100 mm/1.000 km", "próprio", "Km até o limite", "110.000 km", removal}},
        {12, 1, 21, {"14,0 mm", "0,100 mm/1.000 h", "próprio", "Horas até o limite", "110.000 h", removal}},
        {10, 1, 9, {"sem estimativa", "—", "sem estimativa", "Km até o limite", "—", "—"}},
        {10, 0, 7, {"não montado", "—", "—", "Km até o limite", "—", "—"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("tire " + std::to_string(c.tire));
        ASSERT_TRUE(screen->Q_Equipamento.locate("codigo_equipamento", {c.equipment}));
        screen->refreshMounted();
        openCard(c.list, c.tire, [&](TF_Pneu& card) {
            EXPECT_EQ(card.GB_Desgaste->title(), "Desgaste");
            const QStringList shown{card.L_Sulco_Estimado->text(), card.L_Taxa->text(), card.L_Fonte->text(),
                                    card.findChild<QLabel*>("Label19")->text(), card.L_Ate_Limite->text(),
                                    card.L_Remocao_Prevista->text()};
            EXPECT_EQ(shown.join(" | ").toStdString(), c.texts.join(" | ").toStdString());
            if (const QByteArray shots = qgetenv("FROTA_SCREENSHOTS"); !shots.isEmpty() && c.tire == 20)
                card.grab().save(QDir(QString::fromLocal8Bit(shots)).filePath("record-card-wear.png"));
        });
    }
    EXPECT_EQ(collected.messages.join("\n").toStdString(), "");
}
