#include <testing/fleet.hpp>
#include <testing/connected.hpp>
#include <testing/scripted.hpp>

#include <engine/dataset.hpp>
#include <framework/dbcontrols.hpp>
#include <framework/dbgrid.hpp>
#include <framework/dialogs.hpp>
#include <framework/guard.hpp>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

using namespace testing_fleet;
using namespace framework;

namespace {

class Controls : public testing_engine::ConnectedFixture {
protected:
    engine::Table movements;
    engine::Table motives;
    engine::DataSource source{&movements};
    QWidget window;
    QLineEdit* other = nullptr;
    testing_windows::CollectedErrors collected;
    QStringList& errors = collected.messages;
    testing_windows::ScriptedDialogs scripted;

    void SetUp() override {
        ConnectedFixture::SetUp();
        sql(db, "INSERT INTO TRIVO_FRO.MOTIVO_RETIRADA_PNEU VALUES (1, 'DESGASTE'), (2, 'AVARIA')");
        movements.setTableName("TRIVO_FRO.CONTA_CORRENTE_PNEU");
        motives.setTableName("TRIVO_FRO.MOTIVO_RETIRADA_PNEU");
        movements.open();
        motives.open();
        movements.fieldByName("SULCO_MONTAGEM")->setDisplayFormat("0.00");
        new QVBoxLayout(&window);
        other = add(new QLineEdit);
    }
    void TearDown() override {
        window.hide(); // controls leave their fields while the datasets are still open
        movements.close();
        motives.close();
        ConnectedFixture::TearDown();
    }
    template <typename W> W* add(W* w) {
        window.layout()->addWidget(w);
        return w;
    }
    void showWindow() {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Types into a control and leaves it, as a user would.
    // The user clicks into the control (after its text) and types.
    void typeAndLeave(QWidget* control, const QString& text) {
        const bool had = control->hasFocus();
        control->setFocus(Qt::MouseFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(control); line && !had) line->end(false); // where the click put the cursor
        QTest::keyClicks(control, text);
        other->setFocus();
    }
};

} // namespace

TEST_F(Controls, EditHandsItsTextToTheFieldThenRunsItsExitHandler) {
    auto* edit = add(new DBEdit);
    edit->setDataSource(&source);
    edit->setDataField("SULCO_MONTAGEM");
    QVariant seenByExit;
    QObject scope; // the handler goes with the test's own variables
    QObject::connect(edit, &DBEdit::exited, &scope, [&] { seenByExit = movements.fieldByName("SULCO_MONTAGEM")->value(); });
    showWindow();
    movements.insert();
    typeAndLeave(edit, "16,5");
    EXPECT_EQ(seenByExit.toDouble(), 16.5);
    EXPECT_EQ(edit->text(), "16,50"); // shown with its display format once left
    edit->setFocus();
    EXPECT_EQ(edit->text(), "16,5"); // and without it while edited
    other->setFocus();
    movements.fieldByName("OBSERVACAO")->setValue(QString(40, 'x'));
    edit->setDataField("OBSERVACAO");
    EXPECT_EQ(edit->cursorPosition(), 0); // a long text shows its beginning
}

// Text that is no value is refused on leaving, in a message that names the field by its label, and the focus
// goes back to it; a date typed without its time is that day.
TEST_F(Controls, TextThatDoesNotFitIsRefusedByTheField) {
    auto* label = add(new QLabel("Sulco &Montagem"));
    auto* edit = add(new DBEdit);
    label->setBuddy(edit);
    edit->setDataSource(&source);
    edit->setDataField("SULCO_MONTAGEM");
    bool exited = false;
    QObject scope;
    QObject::connect(edit, &DBEdit::exited, &scope, [&] { exited = true; });
    showWindow();
    movements.insert();
    typeAndLeave(edit, "abc");
    QCoreApplication::processEvents();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(scripted.service->messages(), QStringList{"Sulco Montagem: 'abc' não é um valor numérico válido."});
    EXPECT_TRUE(movements.fieldByName("SULCO_MONTAGEM")->isNull());
    EXPECT_EQ(edit->text(), "abc"); // kept for correction
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_FALSE(exited);

    auto* date = add(new DBDateTimeEdit);
    date->setDataSource(&source);
    date->setDataField("DATA_MOVIMENTO");
    QCoreApplication::processEvents(); // a control added to a shown window shows once events run
    edit->discardTyped();
    scripted.service->shown.clear();
    date->setFocus(Qt::TabFocusReason); // the whole mask selected: typing fills it from the start
    QTest::keyClicks(date, "01122026");
    other->setFocus();
    EXPECT_TRUE(scripted.service->messages().isEmpty()) << scripted.service->messages().join("\n").toStdString();
    EXPECT_EQ(movements.fieldByName("DATA_MOVIMENTO")->asDateTime(), QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, "31022024");
    other->setFocus();
    EXPECT_EQ(scripted.service->messages(), QStringList{"DATA_MOVIMENTO: '31/02/2024' não é uma data válida."}); // as typed
}

TEST_F(Controls, TypingStartsEditingOnlyWhenTheSourceAllowsIt) {
    sql(db, "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (TIPO_MOVIMENTO, OBSERVACAO) VALUES ('D', 'velha')");
    movements.refresh();
    auto* edit = add(new DBEdit);
    edit->setDataSource(&source);
    edit->setDataField("OBSERVACAO");
    showWindow();
    EXPECT_EQ(edit->text(), "velha");
    typeAndLeave(edit, " e nova");
    EXPECT_EQ(movements.state(), engine::DataSetState::Edit);
    EXPECT_EQ(movements.fieldByName("OBSERVACAO")->asString(), "velha e nova");
    movements.cancel();
    EXPECT_EQ(edit->text(), "velha");

    // Without it the controls refuse what the user does, and show the record as it is throughout.
    source.setAutoEdit(false);
    auto* kind = add(new DBRadioGroup);
    kind->setItems({"Montagem", "Desmontagem"}, {"M", "D"});
    kind->setDataSource(&source);
    kind->setDataField("TIPO_MOVIMENTO");
    edit->setFocus(Qt::MouseFocusReason);
    edit->end(false);
    QTest::keyClicks(edit, "!");
    EXPECT_EQ(edit->text(), "velha");
    other->setFocus();
    kind->findChildren<QAbstractButton*>().at(0)->click();
    EXPECT_EQ(kind->itemIndex(), 1);
    EXPECT_EQ(movements.state(), engine::DataSetState::Browse);
    EXPECT_EQ(movements.fieldByName("OBSERVACAO")->asString(), "velha");
    EXPECT_EQ(movements.fieldByName("TIPO_MOVIMENTO")->asString(), "D");
}

TEST_F(Controls, LookupComboWritesTheChosenKey) {
    auto* combo = add(new DBLookupComboBox);
    combo->setDataSource(&source);
    combo->setDataField("CODIGO_MOTIVO");
    combo->setListSource(&motives, "CODIGO_MOTIVO", "DESCRICAO");
    int closedUps = 0;
    QObject scope;
    QObject::connect(combo, &DBLookupComboBox::closedUp, &scope, [&] { ++closedUps; });
    showWindow();
    movements.insert();
    ASSERT_EQ(combo->count(), 2);
    emit combo->activated(1);
    EXPECT_EQ(movements.fieldByName("CODIGO_MOTIVO")->asInteger(), 2);
    combo->showPopup();
    combo->hidePopup();
    EXPECT_EQ(closedUps, 1);
    movements.fieldByName("CODIGO_MOTIVO")->setValue(1);
    EXPECT_EQ(combo->currentText(), "DESGASTE");
    motives.close(); // a list opened after binding, as windows open their code tables
    EXPECT_EQ(combo->count(), 0);
    motives.open();
    EXPECT_EQ(combo->currentText(), "DESGASTE");
}

TEST_F(Controls, DateEditRadioGroupMemoAndNumber) {
    auto* date = add(new DBDateTimeEdit(nullptr, true));
    date->setDataSource(&source);
    date->setDataField("DATA_MOVIMENTO");
    auto* memo = add(new DBMemo);
    memo->setDataSource(&source);
    memo->setDataField("OBSERVACAO");
    memo->setMaxLength(500);
    auto* kind = add(new DBRadioGroup({"Montagem", "Desmontagem"}, {"M", "D"}));
    kind->setDataSource(&source);
    kind->setDataField("TIPO_MOVIMENTO");
    auto* number = add(new NumericEdit);
    number->setDisplayFormat("###,##0.00");
    showWindow();
    movements.insert();
    date->setFocus();
    date->setCursorPosition(0);
    QTest::keyClicks(date, "05032024093000");
    other->setFocus();
    EXPECT_EQ(movements.fieldByName("DATA_MOVIMENTO")->asDateTime(), QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    memo->setFocus();
    memo->setPlainText(QString(600, 'x'));
    other->setFocus();
    EXPECT_EQ(movements.fieldByName("OBSERVACAO")->asString().size(), 500);
    qobject_cast<QAbstractButton*>(kind->findChildren<QAbstractButton*>().at(1))->click();
    EXPECT_EQ(movements.fieldByName("TIPO_MOVIMENTO")->asString(), "D");
    EXPECT_EQ(kind->itemIndex(), 1);
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, "12"); // read before the control is left, as a toolbar button does
    EXPECT_EQ(number->value(), 12);
    number->selectAll();
    typeAndLeave(number, "1234,5");
    EXPECT_EQ(number->value(), 1234.5);
    EXPECT_EQ(number->text(), "1.234,50");
}

TEST_F(Controls, AGridFollowsItsListWhenItOpensAgain) {
    auto* grid = add(new TwwDBGrid);
    grid->setDataSet(&motives, {{"CODIGO_MOTIVO", "Cód.", 5, {}, true}, {"DESCRICAO", "Motivo", 30, {}, true}});
    showWindow();
    grid->setColumnWidth(1, 321); // the user widened a column
    sql(db, "INSERT INTO TRIVO_FRO.MOTIVO_RETIRADA_PNEU VALUES (3, 'RECAPAGEM')");
    motives.close();
    motives.open();
    QAbstractItemModel* model = grid->model();
    while (model->canFetchMore({})) model->fetchMore({});
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(2, 1).data().toString(), "RECAPAGEM");
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(grid->columnWidth(1), 321);
    grid->setDataSet(&motives, {{"DESCRICAO", "Motivo", 30, {}, true}}); // new columns: a new layout
    EXPECT_EQ(grid->model()->columnCount(), 1);
}

TEST_F(Controls, AGridReadsTheRowsItShowsAndOneMore) {
    sql(db, "WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
            "INSERT INTO TRIVO_FRO.MOTIVO_RETIRADA_PNEU SELECT i, 'MOTIVO ' || i FROM n");
    motives.close();
    auto* grid = add(new TwwDBGrid);
    grid->setDataSet(&motives, {{"CODIGO_MOTIVO", "Cód.", 5, {}, true}, {"DESCRICAO", "Motivo", 30, {}, true}});
    showWindow();
    const int row = grid->verticalHeader()->defaultSectionSize();
    // Eight whole rows, then eight and a half: the last row cut or not.
    for (int extra : {0, row / 2}) {
        SCOPED_TRACE(extra);
        motives.close();
        grid->setFixedHeight(grid->height() - grid->viewport()->height() + 8 * row + extra);
        QApplication::processEvents();
        motives.open();
        QApplication::processEvents();
        int shown = 0; // rows whose top lies inside the viewport
        while (shown < grid->model()->rowCount() && grid->rowViewportPosition(shown) < grid->viewport()->height()) ++shown;
        EXPECT_EQ(shown, extra ? 9 : 8);
        EXPECT_EQ(motives.fetchedCount(), shown + 1); // and the one below, for the scroll bar to reach
    }
    grid->scrollToBottom(); // scrolling reads on
    QApplication::processEvents();
    EXPECT_GT(motives.fetchedCount(), 10);
    // Ctrl+End goes to the list's last row, read or not.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(motives.fieldByName("CODIGO_MOTIVO")->asInteger(), 500);
    EXPECT_EQ(grid->currentIndex().row(), 499);
}

// A column drawn narrower than its title grows to show the title whole, in characters as in pixels; the grid's
// room beyond its columns goes to them.
TEST_F(Controls, AGridColumnShowsItsTitleWhole) {
    auto* grid = add(new TwwDBGrid);
    grid->setDataSet(&motives, {{"CODIGO_MOTIVO", "Sulco Máximo", 3, {}, true}, {"DESCRICAO", "Motivo da retirada", 0, {}, true, 20}});
    const QFontMetrics title(grid->horizontalHeader()->font());
    for (int c : {0, 1})
        EXPECT_GT(grid->columnWidth(c), title.horizontalAdvance(grid->model()->headerData(c, Qt::Horizontal).toString())) << c;
    // A grid wider than its columns shares its room out among them, in proportion; a width the user gives a
    // column stays.
    const int drawn = grid->columnWidth(0) + grid->columnWidth(1);
    window.resize(drawn * 3, 300);
    showWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->columnWidth(0) + grid->columnWidth(1), grid->viewport()->width());
    EXPECT_GT(grid->columnWidth(0) + grid->columnWidth(1), drawn * 2);
    grid->setColumnWidth(0, 50);
    window.resize(drawn * 4, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->columnWidth(0), 50);
}

TEST_F(Controls, AGridRowHoldsOneLineWhateverTheStyle) {
    const QString previous = QApplication::style()->name();
    for (const char* style : {"Windows", "Fusion"}) {
        SCOPED_TRACE(style);
        QApplication::setStyle(style);
        TwwDBGrid grid;
        grid.setDataSet(&motives, {{"DESCRICAO", "Motivo", 30, {}, true}});
        ASSERT_GT(grid.model()->rowCount(), 0);
        EXPECT_EQ(grid.rowHeight(0), grid.fontMetrics().height() + 4);
    }
    QApplication::setStyle(previous);
}

TEST_F(Controls, ANumberReportsLeavingOnlyForAnotherControl) {
    auto* number = add(new NumericEdit);
    int exits = 0;
    QObject scope;
    QObject::connect(number, &NumericEdit::exited, &scope, [&] { ++exits; });
    showWindow();
    typeAndLeave(number, "7");
    EXPECT_EQ(exits, 1);
    number->setFocus();
    window.hide(); // the window closing takes the focus too, but the user did not move on
    EXPECT_EQ(exits, 1);
}

TEST_F(Controls, LookupPickWritesTheChosenKey) {
    auto* pick = add(new wwDBLookupComboDlg);
    pick->setDataSource(&source);
    pick->setDataField("CODIGO_MOTIVO");
    pick->setLookup(&motives, "CODIGO_MOTIVO", {{"DESCRICAO", "Motivo", 30, {}, true}});
    scripted.service->onModal = [&](QDialog&) {
        motives.locate("CODIGO_MOTIVO", {2});
        return int(mrOk);
    };
    showWindow();
    movements.insert();
    pick->button->click();
    EXPECT_EQ(movements.fieldByName("CODIGO_MOTIVO")->asInteger(), 2);
}
