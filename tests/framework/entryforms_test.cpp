/*
 * Tests the entry-form base windows (TFilter, TF_Entry_Form, TF_DetailGrid2) against a connected
 * database. The EntryForms fixture adds scripted dialogs and the list of error messages that were
 * reported. DetailWindow builds a TF_DetailGrid2 whose one DBEdit is bound to OBSERVACAO of a
 * cached-update movement query over a single inserted movement row. change() installs a modal
 * hook, so the user lambda runs while AlteraRegistro holds the window open, and stored() reads
 * back what reached the table. Save failures are forced through the accounting-refusal setting.
 */
#include <testing/fleet.hpp>
#include <testing/connected.hpp>
#include <operations/sql/movement.hpp>
#include <testing/movement_records.hpp>
#include <testing/scripted.hpp>

#include <engine/dataset.hpp>
#include <framework/dialogs.hpp>
#include <framework/entryforms.hpp>
#include <framework/guard.hpp>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace testing_fleet;
using namespace framework;

namespace {

class EntryForms : public testing_engine::ConnectedFixture {
protected:
    testing_windows::ScriptedDialogs scripted;
    // dialogs and errors point into the members above them; members are built in declaration
    // order, so those targets already exist when these are initialised.
    ScriptedDialogService* dialogs = scripted.service;
    testing_windows::CollectedErrors collected;
    QStringList& errors = collected.messages;

    void SetUp() override {
        ConnectedFixture::SetUp();
    }
    void TearDown() override {
        ConnectedFixture::TearDown();
    }
};

// An ASSERT inside a void helper only returns from the helper, so a window that never activates
// still lets the calling test run on and fail at its later checks.
void activate(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// The edits belong to the window through their Qt parent, so the test never deletes them.
template <typename Window> std::pair<QLineEdit*, QLineEdit*> twoEdits(Window& w) {
    auto* content = new QWidget(&w);
    auto* layout = new QVBoxLayout(content);
    auto* a = new QLineEdit(content);
    auto* b = new QLineEdit(content);
    layout->addWidget(a);
    layout->addWidget(b);
    w.setClient(content);
    return {a, b};
}

// The change window's use of the detail base: one movement row of a cached-update query.
class DetailWindow : public EntryForms {
protected:
    engine::Query movements;
    engine::UpdateSql update{operations::sql::kMovementInsert, operations::sql::kMovementUpdate, {}};
    std::unique_ptr<TF_DetailGrid2> window;
    DBEdit* remark = nullptr;
    // source is declared after movements, so it is built around a query that already exists.
    engine::DataSource source{&movements};

    void SetUp() override {
        EntryForms::SetUp();
        addTire(1);
        // One tire and one movement give the query a single row, the one stored() later selects by
        // SEQUENCIAL 1.
        move(1, "M", "2024-03-01 08:00:00");
        testing_engine::openMovementRecords(movements, update);
        window = std::make_unique<TF_DetailGrid2>();
        auto* content = new QWidget(window.get());
        auto* layout = new QVBoxLayout(content);
        remark = new DBEdit(content);
        remark->setDataSource(&source);
        remark->setDataField("OBSERVACAO");
        layout->addWidget(remark);
        window->setClient(content);
        window->setFirstControl(remark);
    }
    void TearDown() override {
        // The window goes first, so the edit bound through source is destroyed before its query
        // closes.
        window.reset();
        movements.close();
        EntryForms::TearDown();
    }
    // Opens the window on the row; `user` acts in it and closes it.
    void change(std::function<void()> user) {
        // The hook runs user inside the modal call of AlteraRegistro and returns mrNone, so the
        // outcome depends only on what user clicked.
        dialogs->onModal = [user](QDialog&) {
            user();
            return int(mrNone);
        };
        window->AlteraRegistro(&movements);
    }
    std::optional<std::string> stored() {
        // nullopt means the column is NULL, that is, no remark was ever saved.
        return scalar(db, "SELECT OBSERVACAO FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE SEQUENCIAL = 1");
    }
};

} // namespace

TEST_F(EntryForms, WithoutKeyPreviewEnterStaysInTheEdit) {
    TFilter filter;
    auto [a, b] = twoEdits(filter);
    activate(filter);
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_TRUE(a->hasFocus());
    TF_Entry_Form entry;
    auto [c, d] = twoEdits(entry);
    activate(entry);
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Return);
    EXPECT_TRUE(c->hasFocus());
    // With no control holding the focus, Enter reaches the window, which moves it on.
    for (QWidget* window : {static_cast<QWidget*>(&filter), static_cast<QWidget*>(&entry)}) {
        activate(*window);
        window->setFocus();
        QTest::keyClick(window, Qt::Key_Return);
        QWidget* now = QApplication::focusWidget();
        // Focus must land on a child of the same window, not stay on the window; on failure the
        // name of the focused widget is printed.
        EXPECT_TRUE(now && now != window && now->window() == window) << (now ? now->objectName().toStdString() : "none");
    }
    // Either filter button just closes.
    filter.B_Cancela->click();
    EXPECT_FALSE(filter.isVisible());
}

// Three groups are inserted, so activation opening the table must leave it on the last one, code
// 3, and not the first.
TEST_F(EntryForms, RecordCardShowsTheLastRowWhenActivated) {
    sql(db, "INSERT INTO TRIVO_FRO.GRUPO VALUES (1, 'A'), (2, 'B'), (3, 'C')");
    engine::Table groups;
    groups.setTableName("TRIVO_FRO.GRUPO");
    engine::DataSource source(&groups);
    TF_Entry_Form card;
    card.setDataSource(&source);
    EXPECT_EQ(card.L_Titulo->colorHigh(), QColor(Qt::white));
    EXPECT_EQ(card.L_Titulo->colorShadow(), QColor(Qt::black));
    EXPECT_FALSE(card.B_Grava->isEnabled());
    activate(card);
    ASSERT_TRUE(groups.active());
    EXPECT_EQ(groups.fieldByName("CODIGO_GRUPO")->asInteger(), 3);
}

TEST_F(DetailWindow, ExitAsksWhetherToSaveAChange) {
    change([&] {
        remark->setFocus();
        QTest::keyClicks(remark, "calibrado");
        // Each answer is queued just before the click that triggers the question consuming it.
        dialogs->answers = {mrCancel};
        window->B_Sair->click();
        EXPECT_TRUE(window->isVisible()); // Cancel: nothing else, the window stays
        EXPECT_EQ(movements.state(), engine::DataSetState::Edit);
        dialogs->answers = {mrNo};
        window->B_Sair->click();
        EXPECT_FALSE(window->isVisible());
    });
    EXPECT_EQ(dialogs->messages(), (QStringList{"Dados alterados. Deseja gravar o registro?",
                                                "Dados alterados. Deseja gravar o registro?"}));
    EXPECT_EQ(stored(), std::nullopt);

    change([&] {
        remark->setFocus();
        QTest::keyClicks(remark, "calibrado");
        dialogs->answers = {mrYes};
        window->B_Sair->click();
    });
    EXPECT_EQ(stored(), "calibrado");

    // Clearing the recorded dialogs means the last check sees only the third round.
    dialogs->shown.clear();
    change([&] { window->B_Sair->click(); }); // no change: no question
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(DetailWindow, AFailingSaveKeepsTheWindowOpenAndTheRowPending) {
    // With this value an update of CONTA_CORRENTE_PNEU is refused with a message naming
    // CTB_ONLINE, and the edited row stays in the cache.
    fleetdb::setSetting(db, fleetdb::setting::kAccountingRefusal, "CONTA_CORRENTE_PNEU:UPDATE");
    change([&] {
        remark->setFocus();
        QTest::keyClicks(remark, "calibrado");
        window->B_Grava->click();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains("CTB_ONLINE"));
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(movements.updatesPending());
        // Saving again once the refusal is lifted succeeds.
        fleetdb::setSetting(db, fleetdb::setting::kAccountingRefusal, std::nullopt);
        window->B_Grava->click();
        EXPECT_FALSE(window->isVisible());
    });
    EXPECT_EQ(stored(), "calibrado");
}

TEST_F(DetailWindow, NewSavesFirstAndInsertsNothingWhenTheSaveFails) {
    fleetdb::setSetting(db, fleetdb::setting::kAccountingRefusal, "CONTA_CORRENTE_PNEU:UPDATE");
    change([&] {
        remark->setFocus();
        QTest::keyClicks(remark, "x");
        window->B_Novo->click();
        // New tries to save first; the refused save means no insert begins.
        EXPECT_NE(movements.state(), engine::DataSetState::Insert);
        EXPECT_EQ(errors.size(), 1);
        window->close(); // the close box asks nothing
    });
    EXPECT_EQ(dialogs->messages(), QStringList{});
    EXPECT_EQ(movements.state(), engine::DataSetState::Browse);
}
