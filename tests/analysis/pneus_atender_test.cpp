// "Pneus a Atender" on a small fleet with one finding of each kind and a few that must not be: the rows as the
// user reads them, the kinds switched off and on, the thresholds, going to a finding, and leaving.
// With FROTA_SCREENSHOTS set, the window is saved there; with FROTA_WORKLIST_FLEET naming a fleet (a folder or a
// URI) as well, the window on that fleet too.
#include <testing/connected.hpp>
#include <testing/fleet.hpp>
#include <testing/scripted.hpp>

#include <analysis/TF_Pneus_Atender.hpp>

#include <engine/connection.hpp>
#include <engine/fleet.hpp>
#include <fleetdb/session.hpp>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <iostream>

using analysis::TF_Pneus_Atender;
using framework::ScriptedDialogService;

namespace {

QString day(int fromToday, const char* time = "08:00:00") {
    return QDate::currentDate().addDays(fromToday).toString("yyyy-MM-dd") + " " + time;
}

// Equipment 10 (ABC1D23) and 11 (DEF4G56) active, of one model; 12 inactive. Tires 1 to 3 wore in a closed
// mounting on 12 over 10,000 km: 16 to 11 mm (0.5 mm per 1,000 km) for 1 and 2, 16 to 1 mm (1.5) for 3.
// Now, mounted 60 days ago: tire 1 at 10 mm on 10's DE, 12,000 km run since, 6,000 of them in the last 30 days
// (4.0 mm left, 1.0 above its pull point, removal in 10 days); tire 4 on 10's DD without a reading; tire 5 at 12
// mm on 10's spare; tires 2 and 3 at 12 mm on 11's 2EE and 2EI, 4,000 km run 40 days ago (10.0 and 6.0 mm, 4.0
// apart). Tire 6 away for 45 days, 7 for 10, 8 back. The model's layout: DE, DD, 2EE, 2EI and the spare.
class SmallFleet : public testing_engine::EitherFixture {
protected:
    testing_windows::ScriptedDialogs scripted;
    ScriptedDialogService* dialogs = scripted.service;
    testing_windows::CollectedErrors collected;
    std::unique_ptr<TF_Pneus_Atender> window;
    std::vector<operations::Finding> wentTo;

    void reading(int64_t movement, const char* column, double value) {
        run(std::string("UPDATE TRIVO_FRO.CONTA_CORRENTE_PNEU SET ") + column + " = " + std::to_string(value) +
            " WHERE SEQUENCIAL = " + std::to_string(movement));
    }
    void mount(int tire, int equipment, int position, std::optional<double> tread) {
        const auto m = move(tire, "M", day(-60).toStdString(), position, equipment);
        if (tread) reading(m, "SULCO_MONTAGEM", *tread);
    }
    void SetUp() override {
        EitherFixture::SetUp();
        if (IsSkipped()) return;
        testing_fleet::sql(db, "INSERT INTO TRIVO_FRO.POSICAO VALUES (3, 'Dianteiro direito', 'DD', 1, 1), "
                "(4, 'Tração esquerdo externo', '2EE', 2, 1), (5, 'Tração esquerdo interno', '2EI', 2, 1)");
        addEquipment(11, "DEF4G56");
        addEquipment(12, "GHI7J89");
        testing_fleet::sql(db, "UPDATE TRIVO_FRO.EQUIPAMENTO SET ATIVO_INATIVO = 'I' WHERE CODIGO_EQUIPAMENTO = 12");
        for (int t = 1; t <= 8; ++t) {
            addTire(t, 1, ("S" + std::to_string(t)).c_str());
            addLife(t, 1, day(-400, "00:00:00").toStdString());
        }
        const struct {
            int tire, position;
            double off;
        } worn[] = {{1, 1, 11}, {2, 4, 11}, {3, 5, 1}};
        for (const auto& w : worn) {
            reading(move(w.tire, "M", day(-300).toStdString(), w.position, 12), "SULCO_MONTAGEM", 16);
            reading(move(w.tire, "D", day(-200).toStdString(), w.position, 12), "SULCO_DESMONTAGEM", w.off);
        }
        run("DELETE FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 12");
        trip(day(-250, "12:00:00").toStdString(), 10000, 12);
        mount(1, 10, 1, 10);
        mount(4, 10, 3, std::nullopt);
        mount(5, 10, 2, 12);
        mount(2, 11, 4, 12);
        mount(3, 11, 5, 12);
        trip(day(-45, "12:00:00").toStdString(), 6000, 10);
        trip(day(-10, "12:00:00").toStdString(), 6000, 10);
        trip(day(-40, "12:00:00").toStdString(), 4000, 11);
        for (const auto& [tire, since] : {std::pair{6, -45}, {7, -10}, {8, -60}})
            run("INSERT INTO TRIVO_FRO.MANUTENCAO_EXTERNA (CODIGO_PNEU, DATA) VALUES (" + std::to_string(tire) + ", '" +
                day(since, "00:00:00").toStdString() + "')");
        run("INSERT INTO TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA (SEQUENCIAL_MANUTENCAO_EXTERNA, DATA) VALUES (3, '" +
            day(-20, "00:00:00").toStdString() + "')");
        useFleet();
    }
    void TearDown() override {
        window.reset();
        EXPECT_EQ(collected.messages, QStringList());
        EitherFixture::TearDown();
    }

    void open() {
        window = std::make_unique<TF_Pneus_Atender>();
        window->onGoTo = [this](const operations::Finding& f) { wentTo.push_back(f); };
        ASSERT_TRUE(testing_windows::showActive(*window));
    }
    template <typename T> T* control(const char* name) {
        T* found = window->findChild<T*>(name);
        if (!found) ADD_FAILURE() << "no control " << name;
        return found;
    }
    QTableView* grid() { return control<QTableView>("G_Pneus"); }
    QString label(const char* name) { return control<QLabel>(name)->text(); }
    // The grid's rows as the user reads them, the cells joined by '|'.
    QStringList rows() {
        QStringList out;
        QAbstractItemModel* m = grid()->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
            out << cells.join('|');
        }
        return out;
    }
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    // A check box's accelerator: the box clicks itself a moment later, as it shows itself pressed first.
    void accelerate(Qt::Key key, const char* box) {
        const bool was = control<QCheckBox>(box)->isChecked();
        press(key, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return control<QCheckBox>(box)->isChecked() != was; }, 2000)) << box;
    }
    std::vector<std::string> problems() {
        std::vector<std::string> out;
        for (const auto& p : fleetdb::checkConsistency(*session)) out.push_back(std::to_string(p.tire) + ": " + p.text);
        return out;
    }
    // What the fleet holds that a window could write to.
    std::string everything() {
        std::string out;
        for (const char* q : {"SELECT COUNT(*), SUM(SEQUENCIAL), SUM(SULCO_MONTAGEM), SUM(SULCO_DESMONTAGEM) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU",
                              "SELECT COUNT(*), SUM(CODIGO_PNEU * CODIGO_POSICAO) FROM TRIVO_FRO.PNEU_EQUIPAMENTO",
                              "SELECT COUNT(*) FROM TRIVO_FRO.MANUTENCAO_EXTERNA", "SELECT COUNT(*) FROM TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA",
                              "SELECT COUNT(*), SUM(NR_VIDA_ATUAL) FROM TRIVO_FRO.PNEU", "SELECT COUNT(*) FROM TRIVO_FRO.PNEUS_VIDAS",
                              "SELECT COUNT(*) FROM TRIVO.PARAMETRO_SERVIDOR"})
            out += EitherFixture::rows(q) + ";";
        return out;
    }
    void saveScreenshot(const QString& name) {
        if (const QByteArray folder = qgetenv("FROTA_SCREENSHOTS"); !folder.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(folder));
            window->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name));
        }
    }
};

class PneusAtender : public SmallFleet {
    testing_fleet::Backend backend() const override { return testing_fleet::Backend::Embedded; }
};
using PneusAtenderEither = testing_engine::OnEither<SmallFleet>;

const QString removal = QDate::currentDate().addDays(10).toString("dd/MM/yyyy");

// Every kind's row, in the order of urgency the list gives.
const QStringList everyRow{
    "Sulco|ABC1D23|DE|1||4,0|Sulco estimado de 4,0 mm, limite de 3,0 mm; remoção prevista em " + removal,
    "Reforma|||6|1|45|Na reforma há 45 dias (remessa 1)",
    "Gêmeos|DEF4G56|2EI|3||4,0|Gêmeos com 4,0 mm de diferença (2EI: 6,0 mm; 2EE: 10,0 mm)",
    "Sem leitura|ABC1D23|DD|4|||Sem leitura de sulco",
    "Vazia|ABC1D23|2EE||||Posição vazia",
    "Vazia|ABC1D23|2EI||||Posição vazia",
    "Vazia|DEF4G56|DE||||Posição vazia",
    "Vazia|DEF4G56|DD||||Posição vazia",
};
const char* kDefaultLimits =
    "Limites: margem de 2,0 mm sobre o sulco mínimo, remoção em 30 dias, gêmeos com 3,0 mm, reforma há 30 dias";

QStringList without(const QStringList& all, const QString& kindName) {
    QStringList out;
    for (const QString& r : all)
        if (!r.startsWith(kindName + "|")) out << r;
    return out;
}

// Opened, the window reads the list: every kind in its order, the thresholds in force and how many; the focus
// on the list, at its first row, and Tab through the kinds back to the list.
TEST_P(PneusAtenderEither, TheRowsInOrderOfUrgencyWithTheThresholds) {
    open();
    EXPECT_EQ(window->windowTitle(), "Pneus a Atender");
    EXPECT_EQ(rows(), everyRow);
    EXPECT_EQ(label("L_Limites"), kDefaultLimits);
    EXPECT_EQ(label("L_Quantidade"), "8 itens");
    EXPECT_EQ(QApplication::focusWidget(), grid());
    EXPECT_EQ(grid()->currentIndex().row(), 0);
    for (const char* next : {"CB_Sulco", "CB_Gemeos", "CB_Reforma", "CB_Vazias", "CB_Sem_Leitura", "G_Pneus"}) {
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), next);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    saveScreenshot("pneus-atender.png");
}

// Each kind switched off by its accelerator hides its rows and only them, and on again shows them where they were,
// without reading the fleet again: a reading stored meanwhile shows only after "Atualizar" (F5), which keeps the
// kinds as the user left them.
TEST_F(PneusAtender, SwitchingAKindFiltersWithoutReadingAgain) {
    const struct {
        const char* box;
        Qt::Key accelerator;
        const char* name;
    } kinds[] = {{"CB_Sulco", Qt::Key_M, "Sulco"},
                 {"CB_Gemeos", Qt::Key_G, "Gêmeos"},
                 {"CB_Reforma", Qt::Key_R, "Reforma"},
                 {"CB_Vazias", Qt::Key_P, "Vazia"},
                 {"CB_Sem_Leitura", Qt::Key_L, "Sem leitura"}};
    open();
    run("UPDATE TRIVO_FRO.CONTA_CORRENTE_PNEU SET SULCO_MONTAGEM = 9 WHERE CODIGO_PNEU = 4");
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.box);
        grid()->setFocus();
        accelerate(k.accelerator, k.box);
        EXPECT_FALSE(control<QCheckBox>(k.box)->isChecked());
        const QStringList left = without(everyRow, k.name);
        EXPECT_EQ(rows(), left);
        EXPECT_EQ(label("L_Quantidade"), QString("%1 de 8 itens").arg(left.size()));
        accelerate(k.accelerator, k.box);
        EXPECT_TRUE(control<QCheckBox>(k.box)->isChecked());
        EXPECT_EQ(rows(), everyRow);
        EXPECT_EQ(label("L_Quantidade"), "8 itens");
    }
    control<QCheckBox>("CB_Vazias")->click();
    grid()->setFocus();
    press(Qt::Key_F5);
    EXPECT_FALSE(control<QCheckBox>("CB_Vazias")->isChecked());
    EXPECT_EQ(rows(), without(without(everyRow, "Vazia"), "Sem leitura"));
    EXPECT_EQ(label("L_Quantidade"), "3 de 7 itens");
    window->B_Atualizar->click();
    EXPECT_EQ(rows(), without(without(everyRow, "Vazia"), "Sem leitura"));
}

// The fleet's settings choose the kinds shown first and the thresholds; a kind not shown was read all the same.
TEST_P(PneusAtenderEither, TheFleetsSettingsChooseKindsAndThresholds) {
    setSetting("ATENDER_TIPOS", "BD");
    setSetting("ATENDER_MARGEM_SULCO", "0,5");
    setSetting("ATENDER_DIAS_REMOCAO", "1");
    setSetting("ATENDER_DIFERENCA_GEMEOS", "3.5");
    setSetting("ATENDER_DIAS_RECAPAGEM", "50");
    open();
    EXPECT_EQ(label("L_Limites"),
              "Limites: margem de 0,5 mm sobre o sulco mínimo, remoção em 1 dia, gêmeos com 3,5 mm, reforma há 50 dias");
    for (const auto& [box, checked] : std::vector<std::pair<const char*, bool>>{
             {"CB_Sulco", false}, {"CB_Gemeos", true}, {"CB_Reforma", false}, {"CB_Vazias", true}, {"CB_Sem_Leitura", false}})
        EXPECT_EQ(control<QCheckBox>(box)->isChecked(), checked) << box;
    // Tire 1 is 1.0 mm above its pull point and due in 10 days: too far for either threshold; 45 days away is not 50.
    const QStringList read = without(without(everyRow, "Sulco"), "Reforma");
    EXPECT_EQ(rows(), without(read, "Sem leitura"));
    EXPECT_EQ(label("L_Quantidade"), QString("5 de 6 itens"));
    control<QCheckBox>("CB_Sem_Leitura")->click();
    EXPECT_EQ(rows(), read);
    EXPECT_EQ(window->settings().dispatchDays, 50);
}

// Enter or a double click on a row hands its finding over, whatever row and kind; the focus stays on the list.
// Without anyone to hand it to, a beep.
TEST_F(PneusAtender, EnterAndDoubleClickGoToTheRowsFinding) {
    const struct {
        int row;
        char kind;
        qint64 equipment, position, tire, dispatch;
    } cases[] = {{0, 'a', 10, 1, 1, 0}, {1, 'c', 0, 0, 6, 1}, {2, 'b', 11, 5, 3, 0}, {3, 'e', 10, 3, 4, 0}, {6, 'd', 11, 1, 0, 0}};
    open();
    for (const auto& c : cases) {
        for (bool enter : {true, false}) {
            SCOPED_TRACE(std::to_string(c.row) + (enter ? " Enter" : " double click"));
            wentTo.clear();
            const QModelIndex index = grid()->model()->index(c.row, 5);
            if (enter) {
                grid()->setCurrentIndex(index);
                press(Qt::Key_Return);
            } else {
                grid()->setCurrentIndex(grid()->model()->index(c.row == 0 ? 1 : 0, 0)); // elsewhere first
                grid()->scrollTo(index);
                // As the system delivers a double click: a click, then the second press as a double click.
                const QPoint at = grid()->visualRect(index).center();
                QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
            }
            ASSERT_EQ(wentTo.size(), 1u);
            const auto& f = wentTo.front();
            EXPECT_EQ(f.kind, c.kind);
            EXPECT_EQ(f.equipment, c.equipment);
            EXPECT_EQ(f.position, c.position);
            EXPECT_EQ(f.tire, c.tire);
            EXPECT_EQ(f.dispatch, c.dispatch);
            EXPECT_EQ(QApplication::focusWidget(), grid());
            EXPECT_TRUE(window->isVisible());
        }
    }
    window->onGoTo = nullptr;
    press(Qt::Key_Enter);
    ASSERT_FALSE(dialogs->shown.empty());
    EXPECT_EQ(dialogs->shown.back().what, ScriptedDialogService::Shown::What::Beep);
}

// Esc closes, after kinds switched and the list read again, and nothing of the fleet changed.
TEST_P(PneusAtenderEither, EscClosesAndWritesNothing) {
    const std::string before = everything();
    const auto problemsBefore = problems();
    open();
    accelerate(Qt::Key_G, "CB_Gemeos");
    press(Qt::Key_F5);
    grid()->setFocus();
    press(Qt::Key_Return);
    press(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(wentTo.size(), 1u);
    EXPECT_TRUE(dialogs->messages().isEmpty());
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(problems(), problemsBefore);
}

INSTANTIATE_TEST_SUITE_P(Backends, PneusAtenderEither, testing_engine::kBothDatabases, testing_engine::backendName);

// The window on a fleet of the user's choosing, to be looked at.
TEST(PneusAtenderOnAFleet, Screenshot) {
    const QByteArray fleet = qgetenv("FROTA_WORKLIST_FLEET"), dir = qgetenv("FROTA_SCREENSHOTS");
    if (fleet.isEmpty() || dir.isEmpty()) GTEST_SKIP() << "FROTA_WORKLIST_FLEET and FROTA_SCREENSHOTS name no fleet and folder";
    testing_windows::ScriptedDialogs scripted;
    testing_windows::CollectedErrors collected;
    auto session = fleetdb::openSession(fleet.toStdString());
    engine::Connection connection("data_base");
    engine::attach(connection, *session);
    TF_Pneus_Atender window;
    ASSERT_TRUE(testing_windows::showActive(window));
    EXPECT_EQ(collected.messages, QStringList());
    QDir().mkpath(QString::fromLocal8Bit(dir));
    window.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("pneus-atender-frota.png"));
    std::cout << window.findings().size() << " findings\n";
}

} // namespace
