/*
 * Tests of the search dialog in which each test plays the user inside the dialog's modal loop:
 * `open` installs a lambda on the scripted dialog service, calls `Open`, and the lambda's return
 * value becomes the dialog's result. The fixture loads five motives and a search statement whose
 * `:wordsearch` parameter the dialog fills from the typed word and the chosen mode. The checks
 * read the query's parameter, its statement text and its rows to show how the search modes, the
 * keys, a double click and the column titles change them. They also check which value `Open`
 * writes back to the caller.
 */
#include <testing/fleet.hpp>
#include <testing/connected.hpp>
#include <testing/scripted.hpp>

#include <framework/dialogs.hpp>
#include <framework/TF_PesquisaGlobal.hpp>

#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace testing_fleet;
using framework::ScriptedDialogService;
using framework::TF_PesquisaGlobal;

namespace {

// The statement is split on newlines into one statement line each, so the WHERE clause is its own
// last line; the quoted aliases are the field names that `locate` and the title clicks use.
const char* kMotives = "SELECT DESCRICAO \"Descrição\", CODIGO_MOTIVO \"Código\"\n"
                       "  FROM TRIVO_FRO.MOTIVO_RETIRADA_PNEU \n"
                       " WHERE DESCRICAO like :wordsearch ";

class SearchDialog : public testing_engine::ConnectedFixture {
protected:
    // Members are initialized in declaration order, so `scripted` must stay above `dialogs`, which
    // reads its service pointer.
    testing_windows::ScriptedDialogs scripted;
    ScriptedDialogService* dialogs = scripted.service;
    std::unique_ptr<TF_PesquisaGlobal> dialog;

    void SetUp() override {
        ConnectedFixture::SetUp();
        // Five rows: one in lower case and one with a NULL description, which a LIKE never
        // matches, so no test ever lists it.
        sql(db, "INSERT INTO TRIVO_FRO.MOTIVO_RETIRADA_PNEU VALUES (1, 'DESGASTE'), (2, 'AVARIA'), (3, 'RODIZIO "
                "DESGASTADO'), (4, 'desgaste leve'), (5, NULL)");
        dialog = std::make_unique<TF_PesquisaGlobal>();
        // The dialog's own statement is replaced line by line, so that the title-click test can
        // compare the lines before and after.
        dialog->Query.sql().clear();
        for (const auto& line : QString(kMotives).split('\n')) dialog->Query.sql().append(line);
        // The tests expect `Open` to hand back the "Código" column, the second one, as the chosen
        // value.
        dialog->resultColumn = 2;
        dialog->searchPanelShown = true;
    }
    void TearDown() override {
        dialog.reset();
        ConnectedFixture::TearDown();
    }
    // This moves the query's cursor to its end; a test that needs a current row afterwards locates
    // one, as the first test does before clicking OK.
    QStringList listed() {
        QStringList out;
        auto& q = dialog->Query;
        for (q.first(); !q.eof(); q.next()) out << q.fields()[0]->asString();
        return out;
    }
    // The value starts as a non-null string, so the `isNull` checks below show that `Open` itself
    // cleared it on a cancel or on an empty confirmation.
    QVariant open(std::function<int(QDialog&)> user) {
        dialogs->onModal = std::move(user);
        QVariant value = "unchanged";
        dialog->Open(value);
        return value;
    }
};

} // namespace

// With no word typed the parameter is "%%", so every row with a description is listed in table
// order; OK returns the located code, and the query is closed once the dialog returns.
TEST_F(SearchDialog, OpensOnEveryRowAndReturnsTheChosenCode) {
    const QVariant code = open([&](QDialog& w) {
        EXPECT_EQ(dialog->Query.paramByName("WordSearch").value().toString(), "%%");
        EXPECT_EQ(listed(), (QStringList{"DESGASTE", "AVARIA", "RODIZIO DESGASTADO", "desgaste leve"}));
        dialog->Query.locate("Código", {2});
        dialog->B_OK->click();
        return w.result();
    });
    EXPECT_EQ(code.toInt(), 2);
    EXPECT_FALSE(dialog->Query.active());
}

// The word is trimmed and upper-cased before the pattern is built: "  desgast " becomes
// "%DESGAST%" for the first mode and "DESGAST%" for the second; F3 searches like the button, and
// none of the expected lists includes the lower-case row.
TEST_F(SearchDialog, SearchModesUpperCaseTheWord) {
    open([&](QDialog& w) {
        dialog->Word_Search->setText("  desgast ");
        dialog->B_Pesquisa->click();
        EXPECT_EQ(dialog->Query.paramByName("wordsearch").value().toString(), "%DESGAST%");
        EXPECT_EQ(listed(), (QStringList{"DESGASTE", "RODIZIO DESGASTADO"}));
        dialog->RadioButton2->setChecked(true);
        QTest::keyClick(&w, Qt::Key_F3);
        EXPECT_EQ(dialog->Query.paramByName("wordsearch").value().toString(), "DESGAST%");
        EXPECT_EQ(listed(), QStringList{"DESGASTE"});
        dialog->RadioButton3->setChecked(true);
        dialog->Word_Search->setText("ado");
        dialog->B_Pesquisa->click();
        EXPECT_EQ(listed(), QStringList{"RODIZIO DESGASTADO"});
        return framework::mrCancel;
    });
    // The mode stays for the next use; the word does not.
    open([&](QDialog&) {
        // The second opening keeps the third mode but starts with an empty word, so the parameter
        // is the bare "%".
        EXPECT_TRUE(dialog->RadioButton3->isChecked());
        EXPECT_EQ(dialog->Word_Search->text(), "");
        EXPECT_EQ(dialog->Query.paramByName("wordsearch").value().toString(), "%");
        return framework::mrCancel;
    });
}

// Enter in the word edit confirms the current row instead of searching; Escape and OK on an empty
// list both leave a null value.
TEST_F(SearchDialog, KeysAndDoubleClickConfirmOrCancel) {
    EXPECT_EQ(open([&](QDialog& w) {
                  dialog->Query.locate("Código", {4});
                  QTest::keyClick(dialog->Word_Search, Qt::Key_Return); // Enter confirms, it does not search
                  return w.result();
              }).toInt(),
              4);
    EXPECT_TRUE(open([&](QDialog& w) {
                    QTest::keyClick(&w, Qt::Key_Escape);
                    return w.result();
                }).isNull());
    EXPECT_EQ(open([&](QDialog& w) {
                  dialog->Query.locate("Código", {3});
                  emit dialog->DBGrid1->doubleClicked(dialog->DBGrid1->gridModel()->index(2, 0));
                  return w.result();
              }).toInt(),
              3);
    EXPECT_TRUE(open([&](QDialog& w) {
                    dialog->Word_Search->setText("NADA");
                    dialog->B_Pesquisa->click();
                    dialog->B_OK->click(); // confirming an empty list
                    return w.result();
                }).isNull());
}

// A title click appends an order by on that column's alias to the statement and keeps the
// parameter values; clicking the same title again removes the ordering, and the rows come back in
// table order.
TEST_F(SearchDialog, TitleClickOrdersAndASecondClickRestores) {
    open([&](QDialog&) {
        const QStringList original = dialog->Query.sql();
        dialog->DBGrid1TitleClick(0);
        EXPECT_TRUE(dialog->Query.sqlText().endsWith(" order by \"Descrição\"\n")) << dialog->Query.sqlText().toStdString();
        EXPECT_EQ(listed(), (QStringList{"AVARIA", "DESGASTE", "RODIZIO DESGASTADO", "desgaste leve"}));
        EXPECT_EQ(dialog->Query.paramByName("wordsearch").value().toString(), "%%"); // values kept
        dialog->DBGrid1TitleClick(1);
        EXPECT_TRUE(dialog->Query.sqlText().endsWith(" order by \"Código\"\n"));
        dialog->DBGrid1TitleClick(1);
        EXPECT_FALSE(dialog->Query.sqlText().contains("order by"));
        EXPECT_EQ(listed(), (QStringList{"DESGASTE", "AVARIA", "RODIZIO DESGASTADO", "desgaste leve"}));
        return framework::mrCancel;
    });
}

// The alias "Nowhere" contains "where", so the first match falls inside it; the dialog reports
// "Erro no filtro!", puts the statement lines back and leaves the query open.
TEST_F(SearchDialog, AWhereInsideAWordBreaksTheStatementWhichIsRestored) {
    // The first "where" is found inside a longer word: the rebuilt statement no longer runs.
    dialog->Query.sql().clear();
    dialog->Query.sql() << "SELECT DESCRICAO \"Nowhere\", CODIGO_MOTIVO \"Código\""
                        << "  FROM TRIVO_FRO.MOTIVO_RETIRADA_PNEU"
                        << " WHERE DESCRICAO like :wordsearch ";
    open([&](QDialog&) {
        const QStringList before = dialog->Query.sql();
        // The signal goes through the grid's connection, not a direct call of the handler.
        dialog->DBGrid1->titleClicked(0); // through the handler guard, as a click
        EXPECT_EQ(dialogs->messages(), QStringList{"Erro no filtro!"});
        EXPECT_EQ(dialog->Query.sql(), before);
        EXPECT_TRUE(dialog->Query.active());
        return framework::mrCancel;
    });
}
