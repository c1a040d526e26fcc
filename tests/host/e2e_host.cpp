// End to end: a Qt host loads the built module library through its C header, opens the tire movement screen
// on a small demo fleet and, like a user at the counter, mounts a tire on a free position, dismounts it and
// scraps it, puts it back into stock from the scrapped list and corrects the position of a mounted tire
// through the real windows and their real modal loops. The rows are checked afterwards, and
// `frotadb check` must find the fleet consistent. Exits 0 when everything behaved.
#include "loaded_module.hpp"

#include "fleetdb/database.hpp"
#include "fleetdb/fleetdb.h"
#include "fleetdb/tools.hpp"

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QTimer>

#include <dlfcn.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace {

// `expect` never stops the run, so one pass reports every failed check, and `main` turns this
// counter into its exit code.
int failures = 0;
void expect(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
        ++failures;
    }
}

// A missing value prints as "(none)" and never equals `want`, since an empty optional compares
// unequal to any string.
void expectValue(const std::optional<std::string>& got, const std::string& want, const std::string& what) {
    expect(got == want, what + ": got \"" + got.value_or("(none)") + "\", want \"" + want + "\"");
}

// Returns the first column of the first row as text. It is empty when the statement fails to
// prepare, yields no row or yields NULL, and the statement and SQLite's last error are printed in
// those cases.
std::optional<std::string> scalar(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    std::optional<std::string> out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
        sqlite3_column_type(st, 0) != SQLITE_NULL)
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (!out) std::fprintf(stderr, "no value for: %s (%s)\n", sql.c_str(), sqlite3_errmsg(db));
    // When preparing fails, `st` is still null, and `sqlite3_finalize` accepts a null statement,
    // so every path can finalize.
    sqlite3_finalize(st);
    return out;
}

// What the user does in each modal window, in the order the windows are expected to appear. Every message
// box is unexpected here: it is recorded and answered with its default button.
class Operator : public QObject {
public:
    // Pairs of window object name and user action; the front is the next window expected. An
    // action may push a step to the front for a window it opens itself, so that the nested window
    // comes before steps queued later.
    std::deque<std::pair<QString, std::function<void(QWidget&)>>> steps;

    // Modal windows run their own event loops while the clicking code waits, and this timer still
    // fires inside them; every 20 ms it looks at whichever modal window is active.
    Operator() {
        connect(&poll_, &QTimer::timeout, this, [this] { look(); });
        poll_.start(20);
    }

private:
    QTimer poll_;
    // A modal window stays active across many polls, so each one is acted on once only; `QPointer`
    // entries become null when their window is deleted.
    QList<QPointer<QWidget>> handled_;

    void look() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || handled_.contains(w)) return;
        handled_ << w;
        // Any message box counts as a failure; it is answered from a zero timer so the click runs
        // after this poll returns, and a box without a default button is rejected.
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            expect(false, "no message expected, got \"" + box->text().toStdString() + "\"");
            QTimer::singleShot(0, box, [box] { box->defaultButton() ? box->defaultButton()->click() : box->reject(); });
            return;
        }
        // A window out of order fails the run and is closed, so its modal loop ends and the run
        // goes on instead of waiting for the watchdog.
        if (steps.empty() || steps.front().first != w->objectName()) {
            expect(false, "unexpected window " + w->objectName().toStdString() + " (expected " + (steps.empty() ? std::string("none") : steps.front().first.toStdString()) + ")");
            QTimer::singleShot(0, w, [w] { w->close(); });
            return;
        }
        // The step is taken off the queue before it runs, so a window that its action opens finds
        // the following step at the front.
        auto act = std::move(steps.front().second);
        steps.pop_front();
        // Acting may open a nested modal window; running the action from its own timer keeps this poll alive.
        QPointer<QWidget> target = w;
        // The window may be gone before the zero timer fires, hence the `QPointer` check; making
        // it active first sends the action's keys and focus checks to it.
        QTimer::singleShot(0, w, [target, act] {
            if (!target) return;
            QApplication::setActiveWindow(target);
            act(*target);
        });
    }
};

// With FROTA_SCREENSHOTS set to a folder, each window is saved there as the user sees it.
void shot(QWidget& w, const char* name) {
    // Does nothing unless the variable names a folder; pending events are processed first so the
    // layout and painting are complete in the picture.
    const QByteArray dir = qgetenv("FROTA_SCREENSHOTS");
    if (dir.isEmpty()) return;
    QApplication::processEvents();
    w.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

// The whole screen, for what lies over a window (an open drop-down list); on a platform without a screen to
// grab (offscreen) the active pop-up alone.
void shotScreen(const char* name) {
    const QByteArray dir = qgetenv("FROTA_SCREENSHOTS");
    if (dir.isEmpty()) return;
    QApplication::processEvents();
    // Window id 0 grabs the whole primary screen.
    QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    if (QGuiApplication::platformName() == "offscreen")
        if (QWidget* popup = QApplication::activePopupWidget()) shot = popup->grab();
    shot.save(QString::fromUtf8(dir) + "/" + name + ".png");
}

// A missing control is recorded as a failure and returned as null, and every caller checks the
// pointer before using it.
template <class T = QWidget> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    expect(c != nullptr, std::string("control ") + name);
    return c;
}

// The first of the named edits that the window shows (the two pages of the current account repeat fields).
QLineEdit* shownEdit(QWidget& w, std::initializer_list<const char*> names) {
    // `isVisibleTo` judges visibility relative to the window, so an edit on a page that is not
    // shown is skipped; the failure message names only the first of the names.
    for (const char* n : names)
        if (auto* e = w.findChild<QLineEdit*>(n); e && e->isVisibleTo(&w)) return e;
    expect(false, "a shown edit among " + std::string(*names.begin()));
    return nullptr;
}

// Making the window active and giving the edit focus lets the keys reach it, and selecting all
// makes the typed text replace what was shown.
void type(QLineEdit* e, const QString& text) {
    if (!e) return;
    QApplication::setActiveWindow(e->window()); // a window manager hands the focus back when a dialog closes
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab); // leaving the edit is what enters its value
}

// Scrolling first brings the row into the viewport, so the centre of its rectangle is a point that
// the click can hit.
void clickRow(QAbstractItemView* grid, int row) {
    if (!grid) return;
    QApplication::setActiveWindow(grid->window()); // back from a dialog, as a window manager would do
    const QModelIndex index = grid->model()->index(row, 0);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    QCoreApplication::processEvents(); // what the screen does after a click runs once the click is handled
}

// The grid row whose column shows `code`, fetching further rows as needed.
int rowOf(QAbstractItemView* grid, const QString& code, int column = 0) {
    if (!grid) return -1;
    QAbstractItemModel* m = grid->model();
    for (int r = 0;; ++r) {
        while (r >= m->rowCount() && m->canFetchMore({})) m->fetchMore({});
        if (r >= m->rowCount()) return -1;
        if (m->index(r, column).data().toString().trimmed() == code) return r;
    }
}

// In the position dialog the user types the code and confirms it with "&Ok".
std::pair<QString, std::function<void(QWidget&)>> positionTyped(const std::string& position) {
    return {"F_Posicao_Movimentacao_Pneus", [position](QWidget& p) {
                if (auto* code = child<QLineEdit>(p, "edCodigo")) {
                    // The dialog opens on the code, selected: what the user types at once replaces it.
                    expect(QApplication::focusWidget() == code, "the position dialog opens on its code");
                    QTest::keyClicks(code, QString::fromStdString(position));
                    expect(code->text() == QString::fromStdString(position), "the typed position replaces the one shown");
                }
                shot(p, "position-dialog");
                if (auto* ok = child<QAbstractButton>(p, "B_Sair")) ok->click();
            }};
}

} // namespace

// The first argument is the module library and the second the database tool that checks the fleet
// at the end.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: e2e_host LIBRARY FROTADB\n");
        return 2;
    }
    QApplication app(argc, argv);
    // Without an explicit style override, the Windows style is forced, so the screenshots show the
    // module as frota does.
    if (qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE")) QApplication::setStyle("Windows"); // as frota shows it
    const auto dir = std::filesystem::temp_directory_path() / ("movpneus-e2e-" + std::to_string(::getpid()));
    // A folder left over from an earlier run with the same process id is removed before seeding.
    std::filesystem::remove_all(dir);
    fleetdb::SeedOptions options;
    // The small fleet keeps an ordinary run short; with screenshots requested, the seed keeps its
    // default size.
    if (qEnvironmentVariableIsEmpty("FROTA_SCREENSHOTS")) { // otherwise the demo fleet's size
        options.equipment = 4;
        options.tires = 40;
        options.years = 1;
    }
    fleetdb::seedDatabase(dir, options);

    // The loaded module supplies the host's open database handle and the three entry points the
    // test calls.
    testing_host::LoadedModule module;
    if (!module.open(dir, argv[1])) return 1;
    fleetdb_db* handle = module.db;
    sqlite3* db = fleetdb_sqlite(handle); // what the host reads itself
    auto dbSync = module.dbSync;
    auto exMov = module.exMov;
    auto libExit = module.libExit;

    // A watchdog: a window nobody answers must fail the run, never hang it.
    QTimer::singleShot(120000, [] {
        std::fprintf(stderr, "FAILED: timed out\n");
        std::_Exit(1);
    });

    // The session is passed before the screen is opened; a non-modal `exMov` returns while the
    // screen stays open, so the screen is then found among the top-level widgets, the last visible
    // match winning.
    dbSync(0, handle, "USER NAME=ana\n");
    exMov(0, false);
    QWidget* screen = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "F_Movimentacao_Pneus" && w->isVisible()) screen = w;
    expect(screen != nullptr, "the movement screen is shown");
    if (!screen) return 1;
    QApplication::setActiveWindow(screen);
    // The clicks and grabs below need a window that has been exposed.
    expect(QTest::qWaitForWindowExposed(screen), "the screen is exposed");

    shot(*screen, "movement-screen");
    auto* equipment = child<QAbstractItemView>(*screen, "wwDBGrid1");
    auto* mounted = child<QAbstractItemView>(*screen, "wwDBGrid2");
    auto* available = child<QAbstractItemView>(*screen, "wwDBGrid3");
    auto* account = child<QAbstractButton>(*screen, "SpeedButton1");
    auto* scrap = child<QAbstractButton>(*screen, "B_Sucatear");
    if (!equipment || !mounted || !available || !account || !scrap) return 1;

    // The selected equipment, a position free on it, and a stock tire that may be mounted.
    clickRow(equipment, 0);
    // The vehicle's code is read from the first equipment row after selecting it, which also fills
    // the mounted grid.
    const std::string vehicle = equipment->model()->index(0, 0).data().toString().trimmed().toStdString();
    // This is the highest position code not taken on that vehicle by an unscrapped tire; the same
    // position is reused later by the correction step.
    const auto position = scalar(db, "SELECT MAX(CODIGO_POSICAO) FROM TRIVO_FRO.POSICAO WHERE CODIGO_POSICAO NOT IN "
                                     "(SELECT PE.CODIGO_POSICAO FROM TRIVO_FRO.PNEU_EQUIPAMENTO PE JOIN TRIVO_FRO.PNEU P "
                                     "ON P.CODIGO_PNEU = PE.CODIGO_PNEU WHERE P.DATA_SUCATEAMENTO IS NULL AND "
                                     "PE.CODIGO_EQUIPAMENTO = " + vehicle + ")");
    // The first listed tire whose location lets it be mounted.
    std::optional<std::string> tire;
    // At most 200 rows are scanned, fetching batches as needed; `scalar` returns text, so the
    // location's flag is compared with the string "0".
    for (int r = 0; !tire && r < 200; ++r) {
        while (r >= available->model()->rowCount() && available->model()->canFetchMore({})) available->model()->fetchMore({});
        if (r >= available->model()->rowCount()) break;
        const std::string code = available->model()->index(r, 0).data().toString().trimmed().toStdString();
        if (scalar(db, "SELECT L.PERMITE_MONTAGEM_PNEU FROM TRIVO_FRO.PNEU P JOIN TRIVO_FRO.LOCALIZACAO L ON "
                       "L.CODIGO_LOCALIZACAO = P.CODIGO_LOCALIZACAO WHERE P.CODIGO_PNEU = " + code) == "0")
            tire = code;
    }
    expect(tire.has_value(), "a tire that may be mounted is listed");
    // The reason is the smallest dismounting reason code; the cause is the smallest removal cause
    // code that is also a scrap code, as the join matches the two codes directly.
    const auto reason = scalar(db, "SELECT MIN(CODIGO_MOTIVO) FROM TRIVO_FRO.MOTIVO_RETIRADA_PNEU");
    const auto cause = scalar(db, "SELECT MIN(C.CODIGO_CAUSA) FROM TRIVO_FRO.CAUSA_RETIRADA_PNEU C JOIN "
                                  "TRIVO_FRO.SUCATEAMENTO_PNEU S ON S.CODIGO_SUCATEAMENTO = C.CODIGO_CAUSA");
    if (!position || !tire || !reason || !cause) return 1;
    const QString tireCode = QString::fromStdString(*tire);

    // `IFNULL` turns an empty account table into 0. `mine` restricts later checks to rows added
    // after this point for the chosen tire, so seeded movements are never counted; for example,
    // with `before` "812" and tire "37" the filter is " AND SEQUENCIAL > 812 AND CODIGO_PNEU =
    // 37".
    const auto before = scalar(db, "SELECT IFNULL(MAX(SEQUENCIAL), 0) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU");
    if (!before) return 1;
    const std::string mine = " AND SEQUENCIAL > " + *before + " AND CODIGO_PNEU = " + *tire;
    Operator user;

    // Mounting: the stock tire on the free position.
    clickRow(available, rowOf(available, tireCode));
    // Confirming the account window opens the position dialog before anything queued later, so its
    // step goes to the front. The groove is typed with a decimal comma, and the database check
    // expects the stored 18.5.
    user.steps.push_back({"F_Conta_Corrente_Pneu", [&](QWidget& w) {
        user.steps.push_front(positionTyped(*position));
        if (auto* c = child<QAbstractButton>(w, "CheckBox1")) c->click();
        type(shownEdit(w, {"DBEdit9", "DBEdit19"}), "18,5");
        type(shownEdit(w, {"DBEdit12", "DBEdit22"}), "120000");
        shot(w, "account-mounting");
        if (auto* ok = child<QAbstractButton>(w, "B_Sair")) ok->click();
    }});
    // The click returns only after the account window and the dialogs opened from it have closed,
    // so the rows can be checked right away.
    account->click();
    expectValue(scalar(db, "SELECT CODIGO_EQUIPAMENTO || '|' || CODIGO_POSICAO || '|' || IFNULL(SULCO_MONTAGEM, '-') FROM "
                      "TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE TIPO_MOVIMENTO = 'M'" + mine), vehicle + "|" + *position + "|18.5",
           "the mounting is recorded");
    expectValue(scalar(db, "SELECT COUNT(*) FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = " + *tire), "1",
           "the tire is on the equipment");
    expect(rowOf(available, tireCode) < 0, "the mounted tire left the available list");

    // Dismounting it again, to stock.
    const int mountedRow = rowOf(mounted, tireCode, 1);
    expect(mountedRow >= 0, "the mounted list shows the tire");
    clickRow(mounted, mountedRow);
    user.steps.push_back({"F_Conta_Corrente_Pneu", [&](QWidget& w) {
        if (auto* c = child<QAbstractButton>(w, "CheckBox2")) c->click();
        type(shownEdit(w, {"DBEdit3", "DBEdit16"}), QString::fromStdString(*reason));
        type(shownEdit(w, {"DBEdit10", "DBEdit20"}), "6");
        shot(w, "account-dismounting");
        if (auto* ok = child<QAbstractButton>(w, "B_Sair")) ok->click();
    }});
    account->click();
    // The join with the configuration shows that the dismounting put the tire into the configured
    // stock location.
    expectValue(scalar(db, "SELECT COUNT(*) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU C JOIN TRIVO_FRO.CONFIG G ON "
                      "G.ESTOQUE_PNEU = C.CODIGO_LOCALIZACAO WHERE C.TIPO_MOVIMENTO = 'D' AND C.CODIGO_MOTIVO = " +
                      *reason + mine), "1",
           "the dismounting is recorded with the stock location");
    expectValue(scalar(db, "SELECT COUNT(*) FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = " + *tire), "0",
           "the position is free again");

    // The record card and the history card of a mounted tire, then of the available one; the detail of the
    // last mounting from the movements page. Both cards only show: the fleet is the same afterwards.
    const auto movements = scalar(db, "SELECT COUNT(*) || '|' || (SELECT COUNT(*) FROM TRIVO_FRO.PNEU_EQUIPAMENTO) FROM "
                                      "TRIVO_FRO.CONTA_CORRENTE_PNEU");
    // For the chosen row, the record card step is queued before `b_cadastro` is clicked and the
    // history card step before `b_ficha`; the code and name are captured by value into each step.
    auto cards = [&](QAbstractItemView* grid, int row, const char* name) {
        clickRow(grid, row);
        const QString code = grid->model()->index(row, grid == mounted ? 1 : 0).data().toString().trimmed();
        user.steps.push_back({"F_Pneu", [&, code, name](QWidget& w) {
            expect(QApplication::focusWidget() == w.findChild<QLineEdit*>("DBEdit1"), "the record card opens on the tire's code");
            if (auto* e = child<QLineEdit>(w, "DBEdit1")) expect(e->text() == code, "the record card shows the chosen tire");
            if (auto* b = child<QWidget>(w, "B_Altera")) expect(!b->isEnabled(), "the record card cannot be edited");
            if (auto* lives = child<QAbstractItemView>(w, "wwDBGrid1")) expect(lives->model()->rowCount() > 0, "the tire's lives are listed");
            shot(w, (std::string("record-card-") + name).c_str());
            if (auto* out = child<QAbstractButton>(w, "B_Sair")) out->click();
        }});
        if (auto* b = child<QAbstractButton>(*screen, "b_cadastro")) b->click();
        // The history card must list the chosen tire alone. Each page is made current in turn for
        // its picture, and the first page is made current again before the detail is opened.
        user.steps.push_back({"F_Consulta_Ficha_Historica_Pneu", [&, code, name](QWidget& w) {
            auto* tires = child<QAbstractItemView>(w, "DBGrid1");
            if (tires) expect(tires->model()->rowCount() == 1 && tires->model()->index(0, 0).data().toString().trimmed() == code,
                              "the history card lists the chosen tire alone");
            auto* pages = child<QTabWidget>(w, "PageControl1");
            for (int p = 0; pages && p < pages->count(); ++p) {
                pages->setCurrentIndex(p);
                shot(w, (std::string("history-card-") + name + "-" + std::to_string(p + 1)).c_str());
            }
            if (pages) pages->setCurrentIndex(0);
            auto* moves = child<QAbstractItemView>(w, "DBGrid2");
            if (moves && moves->model()->rowCount() > 0) {
                // The detail opens from inside the history card, so its step goes to the front;
                // the last row of the movements is selected before the details button is clicked.
                user.steps.push_front({"F_Detalhe_Consulta_Ficha_Historica_Pneu", [name](QWidget& d) {
                    if (auto* e = child<QLineEdit>(d, "DBEdit12")) expect(!e->text().isEmpty(), "the detail shows the mounting date");
                    shot(d, (std::string("history-detail-") + name).c_str());
                    if (auto* out = child<QAbstractButton>(d, "B_Sair")) out->click();
                }});
                clickRow(moves, moves->model()->rowCount() - 1);
                if (auto* details = child<QAbstractButton>(w, "SpeedButton1")) details->click();
            }
            if (auto* out = child<QAbstractButton>(w, "B_Sair")) out->click();
        }});
        if (auto* b = child<QAbstractButton>(*screen, "b_ficha")) b->click();
    };
    int someMounted = -1;
    // The equipment rows are walked until one of them shows mounted tires, since the mounted grid
    // follows the selected equipment; the first equipment is selected again afterwards.
    for (int r = 0; someMounted < 0 && r < equipment->model()->rowCount(); ++r) {
        clickRow(equipment, r);
        if (mounted->model()->rowCount() > 0) someMounted = 0;
    }
    expect(someMounted == 0, "an equipment with tires on it");
    if (someMounted == 0) cards(mounted, 0, "mounted");
    cards(available, rowOf(available, tireCode), "available");
    expect(user.steps.empty(), "both cards and the detail appeared");
    expectValue(scalar(db, "SELECT COUNT(*) || '|' || (SELECT COUNT(*) FROM TRIVO_FRO.PNEU_EQUIPAMENTO) FROM "
                           "TRIVO_FRO.CONTA_CORRENTE_PNEU"), movements.value_or("?"), "the cards changed nothing");
    clickRow(equipment, 0);

    // Another stock tire to an outside retreader, and back as its next life: the dispatch from "&Recapar", the
    // tires away from "Em &Manutenção", the return with a groove depth other than the one sent, its differences
    // confirmed.
    {
        // Codes are unique, so this loop skips at most the first row, when that row is the tire
        // used above.
        int row = 0;
        while (row < available->model()->rowCount() &&
               available->model()->index(row, 0).data().toString().trimmed() == tireCode)
            ++row;
        const QString away = available->model()->index(row, 0).data().toString().trimmed();
        const auto retreader = scalar(db, "SELECT MIN(CODIGO_FORNECEDOR) FROM TRIVO_MAT.FORNECEDOR");
        // This is the tire's highest life before the dispatch; the return is expected to add the
        // next one.
        const auto lives = scalar(db, "SELECT MAX(NR_VIDA) FROM TRIVO_FRO.PNEUS_VIDAS WHERE CODIGO_PNEU = " + away.toStdString());
        clickRow(available, row);
        // The dispatch is saved with document number 7001, which the checks below use to find its
        // rows, and with a groove depth of 3,5.
        user.steps.push_back({"F_Manutencao_Externa_Detalhe", [&, away](QWidget& w) {
            if (auto* code = child<QLineEdit>(w, "DBEdit2")) expect(code->text() == away, "the dispatch names the chosen tire");
            type(child<QLineEdit>(w, "DBEdit1"), "7001");
            type(child<QLineEdit>(w, "DBEdit4"), QString::fromStdString(retreader.value_or("1")));
            type(child<QLineEdit>(w, "DBEdit6"), "3,5");
            shot(w, "dispatch");
            if (auto* save = child<QAbstractButton>(w, "B_Grava")) save->click();
        }});
        if (auto* b = child<QAbstractButton>(*screen, "B_Recapar")) b->click();
        expectValue(scalar(db, "SELECT COUNT(*) FROM TRIVO_FRO.MANUTENCAO_EXTERNA WHERE NUMERO_DOCUMENTO = 7001 AND CODIGO_PNEU = " +
                               away.toStdString()), "1", "the dispatch is recorded");
        expect(rowOf(available, away) < 0, "the tire away left the available list");

        // The tire away is looked up in the list's second column. The return step is put in front
        // before `B_Retorno` is clicked, and inside it the differences step is put in front before
        // `B_Grava`, because each window opens from the one before it.
        user.steps.push_back({"F_Pneus_Manutencao_Externa", [&, away](QWidget& list) {
            auto* grid = child<QAbstractItemView>(list, "DBGrid1");
            const int at = grid ? rowOf(grid, away, 1) : -1;
            expect(at >= 0, "the tire away is listed");
            if (at >= 0) clickRow(grid, at);
            shot(list, "tires-away");
            user.steps.push_front({"F_Manutencao_Externa_Retorno", [&](QWidget& r) {
                // The returned depth of 15 differs from the 3,5 that was sent, which is what
                // brings up the differences window.
                type(child<QLineEdit>(r, "DBEdit7"), "15");
                type(child<QLineEdit>(r, "DBEdit9"), "640");
                shot(r, "return");
                user.steps.push_front({"F_Manutencao_Externa_Divergencia", [](QWidget& d) {
                    shot(d, "return-differences");
                    if (auto* ok = child<QAbstractButton>(d, "B_OK")) ok->click();
                }});
                if (auto* save = child<QAbstractButton>(r, "B_Grava")) save->click();
            }});
            if (auto* b = child<QAbstractButton>(list, "B_Retorno")) b->click();
            if (grid) expect(rowOf(grid, away, 1) < 0, "the returned tire is no longer away");
            if (auto* out = child<QAbstractButton>(list, "B_Sair")) out->click();
        }});
        if (auto* b = child<QAbstractButton>(*screen, "b_manutencao")) b->click();
        expect(user.steps.empty(), "the dispatch, the list, the return and its differences appeared");
        expectValue(scalar(db, "SELECT COUNT(*) FROM TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA R JOIN TRIVO_FRO.MANUTENCAO_EXTERNA M ON "
                               "M.SEQUENCIAL_MANUTENCAO_EXTERNA = R.SEQUENCIAL_MANUTENCAO_EXTERNA WHERE M.NUMERO_DOCUMENTO = 7001 "
                               "AND R.PROFUNDIDADE_SULCO = 15"), "1", "the return is recorded");
        // The expected text is the next life number and its groove depth; with `lives` "2" the row
        // must read "3|15", and with no life found `value_or("0")` makes it "1|15".
        expectValue(scalar(db, "SELECT NR_VIDA_ATUAL || '|' || (SELECT SULCO_MAXIMO FROM TRIVO_FRO.PNEUS_VIDAS V WHERE "
                               "V.CODIGO_PNEU = P.CODIGO_PNEU AND V.NR_VIDA = P.NR_VIDA_ATUAL) FROM TRIVO_FRO.PNEU P WHERE "
                               "CODIGO_PNEU = " + away.toStdString()),
                    std::to_string(std::stoi(lives.value_or("0")) + 1) + "|15", "the retread is the tire's next life");
        expect(rowOf(available, away) >= 0, "the returned tire is available again");
    }

    // Scrapping it from the available list.
    clickRow(available, rowOf(available, tireCode));
    user.steps.push_back({"F_Conta_Corrente_Pneu", [&](QWidget& w) {
        type(shownEdit(w, {"DBEdit18", "DBEdit2"}), QString::fromStdString(*cause));
        shot(w, "account-scrapping");
        if (auto* reasons = child<QComboBox>(w, "DBLookupComboBox3")) {
            // The reasons' list, open: it lists every scrap reason with its description.
            reasons->showPopup();
            expect(reasons->count() > 0, "the scrap reasons are listed");
            shotScreen("account-scrapping-reasons");
            reasons->hidePopup();
        }
        if (auto* ok = child<QAbstractButton>(w, "B_Sair")) ok->click();
    }});
    scrap->click();
    // SQLite writes each comparison as 1 or 0, so "cause|1|1" means the scrap code is stored, the
    // location is the scrap location and a scrap date is set.
    expectValue(scalar(db, "SELECT IFNULL(CODIGO_SUCATEAMENTO, '-') || '|' || (CODIGO_LOCALIZACAO = (SELECT SUCATA_PNEU FROM "
                      "TRIVO_FRO.CONFIG)) || '|' || (DATA_SUCATEAMENTO IS NOT NULL) FROM TRIVO_FRO.PNEU WHERE "
                      "CODIGO_PNEU = " + *tire), *cause + "|1|1",
           "the tire is scrapped");
    expect(rowOf(available, tireCode) < 0, "the scrapped tire left the available list");
    // `WHERE 1 = 1` lets the leading AND of `mine` attach; the empty separator joins this run's
    // movement types into one string, such as "MDD".
    expectValue(scalar(db, "SELECT GROUP_CONCAT(TIPO_MOVIMENTO, '') FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE 1 = 1" + mine),
                "MDD", "three movements, no more");

    // Putting the scrapped tire back into stock from the scrapped list.
    auto* scrappedButton = child<QAbstractButton>(*screen, "b_sucateado");
    // The scrapped list names its grid and its button "Dbgrid1" and "Speedbutton1"; `findChild`
    // matches names exactly, case included.
    user.steps.push_back({"f_Pneus_Sucateados", [&](QWidget& w) {
        auto* list = child<QAbstractItemView>(w, "Dbgrid1");
        clickRow(list, rowOf(list, tireCode));
        shot(w, "scrapped-tires");
        if (auto* recover = child<QAbstractButton>(w, "Speedbutton1")) recover->click();
        expect(rowOf(list, tireCode) < 0, "the tire put back left the scrapped list");
        if (auto* exit = child<QAbstractButton>(w, "B_Sair")) exit->click();
    }});
    if (scrappedButton) scrappedButton->click();
    // "-|1" means the scrap date is cleared and the location is the configured stock location
    // again.
    expectValue(scalar(db, "SELECT IFNULL(DATA_SUCATEAMENTO, '-') || '|' || (CODIGO_LOCALIZACAO = (SELECT ESTOQUE_PNEU FROM "
                           "TRIVO_FRO.CONFIG)) FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = " + *tire),
                "-|1", "the tire is back in stock");
    expect(rowOf(available, tireCode) >= 0, "the tire put back is available");

    // Correcting the position of a tire mounted on the vehicle: the free position typed over the one shown.
    clickRow(equipment, 0);
    // The tire whose position is corrected is the first one mounted on the first equipment; the
    // position typed is the one freed by the earlier dismounting.
    const QString correctedTire = mounted->model()->index(0, 1).data().toString().trimmed();
    user.steps.push_back({"F_Movimentacao_Pneu_Altera_Montagem", [&](QWidget& w) {
        auto* code = child<QLineEdit>(w, "DBEdit5");
        expect(code && QApplication::focusWidget() == code, "the correction opens on the position");
        if (code) QTest::keyClicks(code, QString::fromStdString(*position));
        if (code) QTest::keyClick(code, Qt::Key_Tab); // leaving the code shows its description
        shot(w, "correction");
        if (auto* save = child<QAbstractButton>(w, "B_Grava")) save->click();
    }});
    // The row is selected first, and then the double click on it opens the correction window.
    clickRow(mounted, 0);
    {
        const QPoint at = mounted->visualRect(mounted->model()->index(0, 0)).center();
        QTest::mouseDClick(mounted->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    expectValue(scalar(db, "SELECT CODIGO_EQUIPAMENTO || '|' || CODIGO_POSICAO FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = " +
                           correctedTire.toStdString()),
                vehicle + "|" + *position, "the corrected tire is on the position typed");

    // The free position is looked up again each time it is needed, because the correction has
    // taken the one found at the start; "1" stands in when the query returns nothing.
    auto freePosition = [&] {
        return scalar(db, "SELECT MAX(CODIGO_POSICAO) FROM TRIVO_FRO.POSICAO WHERE CODIGO_POSICAO NOT IN "
                          "(SELECT PE.CODIGO_POSICAO FROM TRIVO_FRO.PNEU_EQUIPAMENTO PE JOIN TRIVO_FRO.PNEU P "
                          "ON P.CODIGO_PNEU = PE.CODIGO_PNEU WHERE P.DATA_SUCATEAMENTO IS NULL AND "
                          "PE.CODIGO_EQUIPAMENTO = " + vehicle + ")").value_or("1");
    };

    // Narrowing the available list to one tire brand with the filter, mounting a tire of it and taking it
    // off again, then back to every tire.
    const auto brand = scalar(db, "SELECT CODIGO_MARCA FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = " +
                                      available->model()->index(0, 0).data().toString().trimmed().toStdString());
    auto* filterButton = child<QAbstractButton>(*screen, "SpeedButton3");
    // Typing a brand code and leaving the edit sets the filter, while an empty code clears it,
    // which is how the list is returned to every tire at the end.
    auto filterBy = [&](const std::string& code) {
        user.steps.push_back({"F_Filtro_Pneu_Disponivel", [&, code](QWidget& w) {
            if (auto* edit = child<QLineEdit>(w, "Edit9")) {
                edit->setFocus();
                QTest::keyClicks(edit, QString::fromStdString(code));
                QTest::keyClick(edit, Qt::Key_Tab); // its description shows
            }
            if (!code.empty()) shot(w, "available-tire-filter");
            if (auto* ok = child<QAbstractButton>(w, "B_OK")) ok->click();
        }});
        if (filterButton) filterButton->click();
    };
    if (brand) {
        filterBy(*brand);
        // An empty list counts as a failure because the flag starts false then, and only the first
        // 20 rows are checked against the brand.
        bool sameBrand = available->model()->rowCount() > 0;
        for (int r = 0; r < available->model()->rowCount() && r < 20; ++r)
            sameBrand = sameBrand && scalar(db, "SELECT CODIGO_MARCA FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = " +
                                                    available->model()->index(r, 0).data().toString().trimmed().toStdString()) == *brand;
        expect(sameBrand, "the filtered list holds tires of the brand only");

        const QString filteredTire = available->model()->index(0, 0).data().toString().trimmed();
        const std::string onFilteredTire = "CODIGO_PNEU = " + filteredTire.toStdString() + " AND CODIGO_EQUIPAMENTO = " + vehicle;
        // The position is found before the account window opens, since the step types it into the
        // position dialog.
        const std::string filteredPosition = freePosition();
        clickRow(available, 0);
        user.steps.push_back({"F_Conta_Corrente_Pneu", [&](QWidget& w) {
            user.steps.push_front(positionTyped(filteredPosition));
            if (auto* c = child<QAbstractButton>(w, "CheckBox1")) c->click();
            type(shownEdit(w, {"DBEdit9", "DBEdit19"}), "17");
            type(shownEdit(w, {"DBEdit12", "DBEdit22"}), "120500");
            if (auto* ok = child<QAbstractButton>(w, "B_Sair")) ok->click();
        }});
        account->click();
        expectValue(scalar(db, "SELECT CODIGO_POSICAO FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE " + onFilteredTire), filteredPosition,
                    "the tire of the filtered list is mounted");
        expect(rowOf(available, filteredTire) < 0, "the mounted tire left the filtered list");
        clickRow(mounted, rowOf(mounted, filteredTire, 1));
        user.steps.push_back({"F_Conta_Corrente_Pneu", [&](QWidget& w) {
            if (auto* c = child<QAbstractButton>(w, "CheckBox2")) c->click();
            type(shownEdit(w, {"DBEdit3", "DBEdit16"}), QString::fromStdString(*reason));
            type(shownEdit(w, {"DBEdit10", "DBEdit20"}), "16");
            if (auto* ok = child<QAbstractButton>(w, "B_Sair")) ok->click();
        }});
        account->click();
        expectValue(scalar(db, "SELECT COUNT(*) FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE " + onFilteredTire), "0",
                    "the tire of the filtered list is off again");
        filterBy("");
    }

    // The demo database's accounting integration refuses the next mounting: the user sees the inconsistency
    // window, the account window stays open for a retry, and nothing is stored.
    fleetdb::setSetting(db, fleetdb::setting::kAccountingRefusal, "CONTA_CORRENTE_PNEU:INSERT");
    const QString refusedTire = available->model()->index(0, 0).data().toString().trimmed();
    const std::string beforeRefusal = scalar(db, "SELECT IFNULL(MAX(SEQUENCIAL), 0) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU").value_or("0");
    // The position the correction took is held now; the one it left is free.
    const std::string refusedPosition = freePosition();
    clickRow(available, 0);
    bool accountStayedOpen = false;
    user.steps.push_back({"F_Conta_Corrente_Pneu", [&](QWidget& w) {
        user.steps.push_front(positionTyped(refusedPosition));
        // The report is queued at the back, behind the position step that was put in front,
        // because it appears only after the position is confirmed; all rows are fetched before
        // counting the two expected.
        user.steps.push_back({"F_ProcessarContabilizacaoInconsistencia", [&](QWidget& report) {
            auto* grid = child<QAbstractItemView>(report, "cxGrid1");
            if (grid && grid->model())
                while (grid->model()->canFetchMore({})) grid->model()->fetchMore({});
            expect(grid && grid->model() && grid->model()->rowCount() == 2, "the two pending inconsistencies are listed");
            shot(report, "accounting-inconsistencies");
            report.close();
        }});
        if (auto* c = child<QAbstractButton>(w, "CheckBox1")) c->click();
        type(shownEdit(w, {"DBEdit9", "DBEdit19"}), "17");
        if (auto* ok = child<QAbstractButton>(w, "B_Sair")) ok->click();
        // The nested windows run inside the click on `B_Sair`, so the account window's visibility
        // can be read as soon as that click returns, and then the window is cancelled.
        accountStayedOpen = w.isVisible();
        if (auto* cancel = child<QAbstractButton>(w, "SpeedButton1")) cancel->click();
    }});
    account->click();
    expect(accountStayedOpen, "the account window stays open after the refusal");
    expectValue(scalar(db, "SELECT COUNT(*) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE SEQUENCIAL > " + beforeRefusal +
                               " AND CODIGO_PNEU = " + refusedTire.toStdString()),
                "0", "the refused mounting stored nothing");
    // The inconsistency table is empty again once the report has been shown and closed.
    expectValue(scalar(db, "SELECT COUNT(*) FROM TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO"), "0",
                "the shown inconsistencies are cleared");
    // `nullopt` removes the setting, so the database check at the end sees no refusal.
    fleetdb::setSetting(db, fleetdb::setting::kAccountingRefusal, std::nullopt);
    expect(user.steps.empty(), "every expected window appeared");

    // The screen is closed and the module is left before the host's handle is closed, and the
    // consistency check runs only after both.
    screen->close();
    libExit();
    fleetdb_close(handle);
    const std::string check = std::string("'") + argv[2] + "' check '" + dir.string() + "'";
    // `system` returns 0 only when the tool exits with 0, which the check requires.
    expect(std::system(check.c_str()) == 0, "frotadb check finds the fleet consistent");
    std::filesystem::remove_all(dir);
    if (failures == 0) std::puts("e2e host: ok");
    return failures == 0 ? 0 : 1;
}
