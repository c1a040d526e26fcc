#include <testing/fleet.hpp>
#include <testing/connected.hpp>

#include <engine/dataset.hpp>
#include <framework/dbgrid.hpp>
#include <framework/guard.hpp>
#include <framework/singleform.hpp>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace testing_fleet;
using namespace framework;

namespace {

// A derived window as the screens are: its own exit handler calling the base's, and its window events.
class Screen : public TF_Single_Form {
public:
    int creations = 0, showings = 0, activations = 0, exits = 0;
    explicit Screen(QWidget* parent = nullptr) : TF_Single_Form(parent) { created(); }
    void FormCreate() override { ++creations; }
    void FormShow() override { ++showings; }
    void FormActivate() override { ++activations; }
    void B_SairClick() override {
        ++exits;
        TF_Single_Form::B_SairClick();
    }
};

void activate(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Controls in tab order: an edit, a TDBGrid, a TwwDBGrid, a memo and a last edit.
template <typename Window> struct Controls {
    QLineEdit* first;
    TDBGrid* dbGrid;
    TwwDBGrid* wwGrid;
    QPlainTextEdit* memo;
    QLineEdit* last;
    Controls(Window& w, engine::DataSet* data) {
        auto* content = new QWidget(&w);
        auto* layout = new QVBoxLayout(content);
        first = new QLineEdit(content);
        dbGrid = new TDBGrid(content);
        wwGrid = new TwwDBGrid(content);
        memo = new QPlainTextEdit(content);
        last = new QLineEdit(content);
        for (QWidget* c : std::initializer_list<QWidget*>{first, dbGrid, wwGrid, memo, last}) layout->addWidget(c);
        dbGrid->setDataSet(data);
        wwGrid->setDataSet(data);
        w.setClient(content);
    }
};

class Forms : public testing_engine::ConnectedFixture {
protected:
    engine::Query rows;
    void SetUp() override {
        ConnectedFixture::SetUp();
        rows.setSql("select 1 a, 2 b, 3 c from dual");
        rows.open();
    }
    void TearDown() override {
        rows.close();
        ConnectedFixture::TearDown();
    }
};

} // namespace

TEST_F(Forms, EnterMovesOnAndATDBGridWrapsItsColumns) {
    Screen w;
    Controls<Screen> c(w, &rows);
    activate(w);
    c.first->setFocus();
    QTest::keyClick(c.first, Qt::Key_Return);
    EXPECT_TRUE(c.dbGrid->hasFocus());
    for (int expected : {1, 2, 0}) {
        QTest::keyClick(c.dbGrid, Qt::Key_Return);
        EXPECT_EQ(c.dbGrid->selectedIndex(), expected);
        EXPECT_TRUE(c.dbGrid->hasFocus());
    }
    c.wwGrid->setFocus();
    QTest::keyClick(c.wwGrid, Qt::Key_Return); // the other grid kind is not exempt
    EXPECT_TRUE(c.memo->hasFocus());
    QTest::keyClick(c.memo, Qt::Key_Return); // nor is a memo in this family
    EXPECT_TRUE(c.last->hasFocus());
    EXPECT_EQ(c.memo->toPlainText(), "");
}

TEST_F(Forms, AMemoKeepsEnterInTheFiveFamily) {
    TF_Single_Form5 w;
    Controls<TF_Single_Form5> c(w, &rows);
    activate(w);
    c.memo->setFocus();
    QTest::keyClicks(c.memo, "linha");
    QTest::keyClick(c.memo, Qt::Key_Return);
    EXPECT_TRUE(c.memo->hasFocus());
    EXPECT_EQ(c.memo->toPlainText(), "linha\n");
    c.first->setFocus();
    QTest::keyClick(c.first, Qt::Key_Return);
    EXPECT_TRUE(c.dbGrid->hasFocus());
}

TEST_F(Forms, EscRunsTheDerivedExitHandler) {
    Screen w;
    activate(w);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(w.exits, 1);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Forms, WindowEventsCreateOnceShowEachTimeActivateOncePerShowing) {
    Screen w;
    EXPECT_EQ(w.creations, 1);
    activate(w);
    EXPECT_EQ(w.showings, 1);
    EXPECT_EQ(w.activations, 1);
    {
        QDialog dialog(&w);
        dialog.setWindowTitle("diálogo");
        activate(dialog);
        dialog.close();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    EXPECT_EQ(w.activations, 1); // a dialog it opened closing gives the activation back, without the handler
    w.hide();
    activate(w);
    EXPECT_EQ(w.showings, 2);
    EXPECT_EQ(w.activations, 2);
    EXPECT_EQ(w.creations, 1);
}

TEST(BaseWindows, TitlesAndButtonsAsTheFamilyBuildsThem) {
    TF_Single_Form single;
    EXPECT_EQ(single.L_Titulo->caption(), "Título ");
    EXPECT_EQ(single.L_Titulo->colorHigh(), QColor(Qt::black)); // the lowered style swapped the resource's colours
    EXPECT_EQ(single.L_Titulo->colorShadow(), QColor(Qt::white));
    EXPECT_EQ(single.L_Titulo->alignment(), TLabel3D::taRightJustify);
    EXPECT_EQ(single.B_Sair->text(), "&Sair");
    EXPECT_EQ(single.B_Sair->toolTip(), "Sair do programa");
    TF_Consult_Form consult;
    EXPECT_EQ(consult.L_Titulo->colorHigh(), QColor(Qt::black));
    consult.show(); // the bar lays its buttons out when it shows
    QCoreApplication::processEvents();
    EXPECT_FALSE(consult.b_legenda->isVisible());
    EXPECT_FALSE(consult.b_grafico->isVisible());
    EXPECT_TRUE(consult.b_imprime->isVisible());
    EXPECT_EQ(consult.b_imprime->toolTip(), "Imprime os dados");
    TF_Single_Form5 five;
    EXPECT_EQ(five.B_Sair->toolTip(), "Fechar a tela");
    TDetail_Form detail;
    EXPECT_EQ(detail.B_Exclui->text(), "&Cancela");
    EXPECT_EQ(detail.size(), QSize(490, 296));
}

// An error raised while the user is being told of another (a handler run again by the error window itself) is
// the same failed action: told once, with no second error window over the first and no endless repetition.
TEST(Guard, AnErrorWhileTellingOfAnotherIsNotToldAgain) {
    QStringList told;
    QObject sender;
    auto previous = framework::setApplicationHandler([&](QObject*, const QString& message) {
        told << message;
        framework::guarded(&sender, [] { throw std::runtime_error("de novo"); });
    });
    framework::guarded(&sender, [] { throw std::runtime_error("primeiro"); });
    framework::guarded(&sender, [] { throw std::runtime_error("segundo"); });
    framework::setApplicationHandler(previous);
    EXPECT_EQ(told, (QStringList{"primeiro", "segundo"}));
}
