/*
 * Builds the base windows the program's forms derive from, and the helpers that make their parts.
 * BaseWindow holds a vertical frame layout whose client area setClient swaps for generated
 * content. The form classes place a tool bar, a title label, an exit button and an Esc menu around
 * that client area. FormEvents calls a form's show handler on each non-spontaneous showing and its
 * activate handler once after it. EnterAsTab turns Enter into a move to the next control. A
 * deriving form calls created once its parts exist, and FormCreate then runs at most once.
 */
#include "framework/singleform.hpp"

#include "framework/dbgrid.hpp"
#include "framework/guard.hpp"
#include "windowparts.hpp"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace framework {

// Being a child of the window, the filter is deleted with it. It watches the window alone, never
// its controls.
FormEvents::FormEvents(QWidget* window, std::function<void()> onShow, std::function<void()> onActivate)
    : QObject(window), window_(window), onShow_(std::move(onShow)), onActivate_(std::move(onActivate)) {
    window->installEventFilter(this);
}

// The event is never consumed: the window still handles its own Show and activation after the
// handlers have run.
bool FormEvents::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Show:
            // A minimised window that is restored gets a spontaneous show: it is not a new showing, and what
            // the showing started (a record under way, the lists' parameters) stays as the user left it.
            if (event->spontaneous()) break;
            // Cleared before onShow, so the first activation after this showing calls onActivate
            // again, even if the window was already active before it was hidden.
            activatedSinceShown_ = false;
            guarded(window_, onShow_);
            // A window the user opens becomes the active one, so that its activation runs even where the
            // window system would leave it inactive (no window manager, focus-stealing prevention).
            if (window_->isWindow()) window_->activateWindow();
            break;
        case QEvent::WindowActivate:
            // Only the first activation after a showing counts. Coming back from another window
            // does nothing until the window is hidden and shown again.
            if (!activatedSinceShown_) {
                activatedSinceShown_ = true;
                guarded(window_, onActivate_);
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// The bar becomes the parent and owner, and the button goes at the end of the bar, after whatever
// it already holds.
QToolButton* addToolButton(QToolBar* bar, const char* name, const QString& caption, const QString& hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus); // a tool bar's buttons answer clicks and accelerators; Tab passes them by
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

// A widget placed on a QToolBar is shown and hidden through the action the bar made for it; the
// bar's layout overrides the widget's own visibility. The loop finds that action.
void setToolButtonVisible(QToolButton* button, bool visible) {
    if (auto* bar = qobject_cast<QToolBar*>(button->parentWidget()))
        for (QAction* a : bar->actions())
            if (bar->widgetForAction(a) == button) return a->setVisible(visible);
    // Reached only when the button is not on a tool bar, or the bar has no action for it.
    button->setVisible(visible);
}

// The menu is a child of the window. With an empty list of areas, no right click opens it, and
// only its actions' shortcuts reach it.
QMenu* popupMenu(QWidget* window, const char* name, std::initializer_list<QWidget*> areas) {
    auto* menu = new QMenu(window);
    menu->setObjectName(name);
    for (QWidget* area : areas) {
        // A scroll area reports the click in its viewport's coordinates.
        auto* scrolled = qobject_cast<QAbstractScrollArea*>(area);
        QWidget* origin = scrolled ? scrolled->viewport() : area;
        area->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu is the context of the connection, so the connection goes when the menu is
        // deleted.
        QObject::connect(area, &QWidget::customContextMenuRequested, menu,
                         [menu, origin](const QPoint& p) { menu->popup(origin->mapToGlobal(p)); });
    }
    return menu;
}

// The action is added to the window as well as to the menu, so its shortcuts fire while the menu
// is closed. WindowShortcut limits them to the times this window is active.
QAction* menuAction(QMenu* menu, QWidget* window, const char* name, const QString& caption,
                    const QList<QKeySequence>& shortcuts) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setShortcuts(shortcuts);
    a->setShortcutContext(Qt::WindowShortcut);
    window->addAction(a);
    return a;
}

QToolButton* toolButton(QToolBar* bar, const char* name, const QString& caption, const QString& hint, QSize size) {
    QToolButton* b = addToolButton(bar, name, caption, hint);
    b->setFixedSize(size);
    return b;
}

// The bar is made but not placed; the caller adds it to its layout where it belongs.
QToolBar* bottomToolBar(QWidget* window, int height) {
    auto* bar = new QToolBar(window);
    bar->setObjectName("ToolBar1");
    bar->setMovable(false);
    bar->setFixedHeight(height);
    return bar;
}

// The label is 25 pixels high, in italic 21-pixel Times New Roman, grey 128,128,128. The caller
// inserts it into the frame.
TLabel3D* titleLabel(QWidget* window) {
    auto* label = new TLabel3D(window);
    label->setObjectName("L_Titulo");
    label->setAutoSize(false);
    label->setFixedHeight(25);
    label->setAlignment(TLabel3D::taRightJustify);
    QFont font("Times New Roman");
    font.setPixelSize(21);
    font.setItalic(true);
    label->setFont(font);
    label->setFontColor(QColor(128, 128, 128));
    return label;
}

// --- BaseWindow -----------------------------------------------------------------------------------------------------

BaseWindow::BaseWindow(QWidget* parent) : QDialog(parent) {
    // The windows were drawn for "MS Sans Serif", which Linux lacks; left to itself the font system picks a
    // much wider face and cuts texts. A face with the narrow metrics of Arial stands in (Liberation Sans
    // ships with the fleet's font package).
    static const bool substituted = [] {
        // The static initialiser registers the substitution once per process, when the first
        // BaseWindow is made.
        QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "Arial", "Helvetica"});
        return true;
    }();
    Q_UNUSED(substituted);
    // Set on the window, so every control created inside it inherits the 11-pixel face unless it
    // sets its own.
    QFont f("MS Sans Serif");
    f.setPixelSize(11);
    setFont(f);
    // The client takes stretch 1, so the bars added to the frame keep their fixed heights and the
    // client takes every remaining pixel.
    frame_ = new QVBoxLayout(this);
    frame_->setContentsMargins(0, 0, 0, 0);
    frame_->setSpacing(0);
    client_ = new QWidget(this);
    client_->setObjectName("ClientArea");
    frame_->addWidget(client_, 1);
}

void BaseWindow::setClient(QWidget* content) {
    // The layout hands back the old widget's item; it is ours to free.
    delete frame_->replaceWidget(client_, content);
    // The widget being replaced is deleted. Because content then becomes client_, a second call to
    // setClient deletes the first call's content.
    delete client_;
    client_ = content;
}

// The flag keeps FormCreate to a single run however many times a derived constructor calls this.
void BaseWindow::created() {
    if (created_) return;
    created_ = true;
    guarded(this, [this] { FormCreate(); });
}

namespace {

// The pop-up menu with "&Sair" on Esc; choosing it runs the window's Sair1Click.
QAction* exitMenu(QWidget* window, QMenu*& menu, std::function<void()> sair1Click) {
    // The menu belongs to the window itself. Esc is bound through menuAction, so it fires anywhere
    // in the active window.
    menu = popupMenu(window, "PopupMenu3", {window});
    QAction* sair = menuAction(menu, window, "Sair1", "&Sair", {QKeySequence(Qt::Key_Escape)});
    onEvent(sair, &QAction::triggered, window, [sair1Click] { sair1Click(); });
    return sair;
}

} // namespace

// --- TF_Global_Form ------------------------------------------------------------------------------------------------

TF_Global_Form::TF_Global_Form(QWidget* parent) : BaseWindow(parent) {
    setWindowTitle("<Inserir um Título>");
    resize(400, 212);
    ToolBar1 = bottomToolBar(this, 28);
    // A one-pixel widget at the start of the bar, so that buttons added later follow it.
    Panel1 = new QWidget(ToolBar1);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedWidth(1);
    ToolBar1->addWidget(Panel1);
    // Added after the client, so the tool bar sits along the bottom edge.
    frame_->addWidget(ToolBar1);
    // The lambdas call FormShow and FormActivate only when the events arrive, after construction,
    // so a derived form's overrides are the ones that run.
    events_ = new FormEvents(this, [this] { FormShow(); }, [this] { FormActivate(); });
}

void TF_Global_Form::B_SairClick() { close(); }

// --- Enter as Tab ---------------------------------------------------------------------------------------------------

namespace {
constexpr const char* kEnterActs = "frotaEnterActs";
} // namespace

// The filter walks up from the focused control through its parents. Marking a container therefore
// lets Enter through for every control inside it.
void enterActs(QWidget* control) { control->setProperty(kEnterActs, true); }

EnterAsTab::EnterAsTab(QWidget* window, bool memoKeepsEnter, bool keyPreview)
    : QObject(window), window_(window), memoKeepsEnter_(memoKeepsEnter), keyPreview_(keyPreview) {
    // A filter on the application sees every key press of every window. Events are limited to this
    // window further down, and deleting the filter object removes it.
    if (keyPreview) qApp->installEventFilter(this); // the window sees Enter before its controls
    else window->installEventFilter(this);
}

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event) {
    // Anything but Enter goes on untouched.
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Enter pressed in another window, or on an object that is not a widget, is left alone.
    if (!widget || widget->window() != window_) return false;
    // Without key preview a key a control passed on to the window is not the window's.
    if (!keyPreview_ && (watched != window_ || (window_->focusWidget() && window_->focusWidget() != window_))) return false;
    QWidget* focused = window_->focusWidget();
    if (!focused) focused = widget;
    // Only the TDBGrid kind is exempt: it moves to its next column and wraps, and keeps the key.
    for (QWidget* w = focused; w && w != window_; w = w->parentWidget()) {
        if (w->property(kEnterActs).toBool()) return false;
        if (auto* grid = qobject_cast<TDBGrid*>(w)) {
            // With 5 fields, selected index 2 moves to 3, and index 4, the last, wraps to 0.
            const int next = grid->selectedIndex() < grid->fieldCount() - 1 ? grid->selectedIndex() + 1 : 0;
            grid->setSelectedIndex(next);
            return true;
        }
        if (memoKeepsEnter_ && (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))) return false;
    }
    // The next control in tab order, as the Tab key would reach it.
    for (QWidget* next = focused->nextInFocusChain(); next && next != focused; next = next->nextInFocusChain()) {
        // These are the same tests Tab applies: same window, enabled, visible, and accepting tab
        // focus.
        if (next->window() == window_ && next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    return true;
}

// --- TF_Single_Form ------------------------------------------------------------------------------------------------

TF_Single_Form::TF_Single_Form(QWidget* parent) : TF_Global_Form(parent) {
    // There is no maximise button, only the system menu, minimise and close.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    ToolBar1->setFixedHeight(30);

    L_Titulo = titleLabel(this);
    // As the window resource applies them: colours first, then the lowered style swaps them (engraved look).
    L_Titulo->setColorHigh(Qt::white);
    L_Titulo->setColorShadow(Qt::black);
    L_Titulo->setDepthHigh(1);
    L_Titulo->setDepthShadow(1);
    L_Titulo->setStyle(TLabel3D::lsLowered);
    L_Titulo->setCaption("Título ");
    // Index 0 places the title above the client area.
    frame_->insertWidget(0, L_Titulo);

    B_Sair = toolButton(ToolBar1, "B_Sair", "&Sair", "Sair do programa", QSize(67, 26));
    onEvent(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });
    // Esc clicks B_Sair through Sair1Click, so Esc and the button run the same handler, including
    // any override of B_SairClick. Since click() does nothing on a disabled button, Esc is inert
    // while B_Sair is disabled.
    Sair1 = exitMenu(this, PopupMenu3, [this] { Sair1Click(); });
    // This filter is owned by the window. With false, Enter inside multi-line text edits also
    // moves to the next control.
    new EnterAsTab(this, false);
}

void TF_Single_Form::B_SairClick() { TF_Global_Form::B_SairClick(); }

void TF_Single_Form::Sair1Click() { B_Sair->click(); }

// --- TF_Consult_Form -----------------------------------------------------------------------------------------------

TF_Consult_Form::TF_Consult_Form(QWidget* parent) : TF_Single_Form(parent) {
    setWindowTitle("F_Consult_Form");
    // These are the reverse of the values the base constructor gave, set after its lowered style.
    L_Titulo->setColorHigh(Qt::black);
    L_Titulo->setColorShadow(Qt::white);
    // A disabled eight-pixel button that separates Sair from the buttons that follow.
    ToolButton1 = new QToolButton(ToolBar1);
    ToolButton1->setObjectName("ToolButton1");
    ToolButton1->setEnabled(false);
    ToolButton1->setFixedWidth(8);
    ToolBar1->addWidget(ToolButton1);
    b_legenda = toolButton(ToolBar1, "b_legenda", "&Legenda", {}, QSize(70, 26));
    // The legend and graph buttons start hidden through their tool bar actions. A derived form
    // shows them with setToolButtonVisible.
    setToolButtonVisible(b_legenda, false);
    b_detalhe = toolButton(ToolBar1, "b_detalhe", "&Detalhes", "Exibe detalhes", QSize(70, 26));
    b_imprime = toolButton(ToolBar1, "b_imprime", "&Imprime", "Imprime os dados", QSize(70, 26));
    b_grafico = toolButton(ToolBar1, "b_grafico", "&Gráfico", "Exibe gráfico", QSize(70, 26));
    setToolButtonVisible(b_grafico, false);
}

// The dialog is created on the first call as a child of the window, and every later call reuses
// it.
QPrintDialog* TF_Consult_Form::printDialog() {
    if (!PrintDialog1) {
        PrintDialog1 = new QPrintDialog(this);
        PrintDialog1->setObjectName("PrintDialog1");
    }
    return PrintDialog1;
}

// --- TF_Global_Form5 and TF_Single_Form5 -------------------------------------------------------------------------

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : BaseWindow(parent) {
    setWindowTitle("<Inserir um Título>");
    resize(398, 210);
    // Unlike TF_Global_Form, this form has a white window and its tool bar at the top, inside a
    // 37-pixel blue band.
    setStyleSheet("QDialog { background: white; }");
    Panel_ToolBar = new QWidget(this);
    Panel_ToolBar->setObjectName("Panel_ToolBar");
    Panel_ToolBar->setFixedHeight(37);
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette blue = Panel_ToolBar->palette();
    blue.setColor(QPalette::Window, QColor(157, 157, 255));
    Panel_ToolBar->setPalette(blue);
    auto* top = new QVBoxLayout(Panel_ToolBar);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    Panel_TopToolBar = new QWidget(Panel_ToolBar);
    Panel_TopToolBar->setObjectName("Panel_TopToolBar");
    // The band holds a 2-pixel strip, the 30-pixel white tool bar and a 3-pixel bevel, 35 pixels
    // in all, with the band's fixed height holding 37.
    Panel_TopToolBar->setFixedHeight(2);
    top->addWidget(Panel_TopToolBar);
    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setFixedHeight(30);
    ToolBar1->setStyleSheet("QToolBar { background: white; }");
    Panel_Separator_1 = new QWidget(ToolBar1);
    Panel_Separator_1->setObjectName("Panel_Separator_1");
    Panel_Separator_1->setFixedWidth(1);
    ToolBar1->addWidget(Panel_Separator_1);
    top->addWidget(ToolBar1);
    Bevel_Panel = new QWidget(Panel_ToolBar);
    Bevel_Panel->setObjectName("Bevel_Panel");
    Bevel_Panel->setFixedHeight(3);
    Bevel_Panel->setStyleSheet("border-bottom: 1px solid grey;");
    top->addWidget(Bevel_Panel);
    // Inserted at index 0, above the client area.
    frame_->insertWidget(0, Panel_ToolBar);
    events_ = new FormEvents(this, [this] { FormShow(); }, [this] { FormActivate(); });
}

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    B_Sair = toolButton(ToolBar1, "B_Sair", "&Sair", "Fechar a tela", QSize(65, 26));
    B_Sair->setStyleSheet("QToolButton { font-weight: bold; color: navy; }");
    B_Sair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    onEvent(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });
    Sair1 = exitMenu(this, PopupMenu3, [this] { Sair1Click(); });
    // With true, Enter in a multi-line text edit stays there, where TF_Single_Form moves on.
    new EnterAsTab(this, true);
}

// This acts only when B_Sair is enabled, as click() ignores a disabled button.
void TF_Single_Form5::Sair1Click() { B_Sair->click(); }

// --- TDetail_Form --------------------------------------------------------------------------------------------------

TDetail_Form::TDetail_Form(QWidget* parent) : BaseWindow(parent) {
    setWindowTitle("Detail_Form");
    resize(490, 296);
    // Unlike the other bases, this one creates no FormEvents, so this constructor calls neither
    // FormShow nor FormActivate.
    ToolBar1 = bottomToolBar(this, 29);
    B_OK = toolButton(ToolBar1, "B_OK", "&OK", "Cria um novo registro", QSize(67, 25));
    B_Exclui = toolButton(ToolBar1, "B_Exclui", "&Cancela", "Exclui o registro corrente", QSize(67, 25));
    // Of the two buttons, only B_Exclui is connected here.
    onEvent(B_Exclui, &QToolButton::clicked, this, [this] { B_ExcluiClick(); });
    frame_->addWidget(ToolBar1);
}

} // namespace framework
