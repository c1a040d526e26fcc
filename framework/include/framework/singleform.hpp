// The base windows the screens derive from: a title line, a tool bar with the exit button, Esc through the
// exit button, Enter moving to the next control, and the window events (creation once, show on each showing,
// activation when shown and not again when a dialog the window opened closes).
#pragma once

#include "framework/label3d.hpp"

#include <QDialog>
#include <QKeySequence>
#include <QList>

#include <functional>
#include <initializer_list>

class QAction;
class QMenu;
class QPrintDialog;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace framework {

// Runs a window's show handler on each showing and its activation handler once per showing, when it first
// becomes the active window (not again when a dialog it opened closes). Handlers run in the handler guard.
class FormEvents : public QObject {
    Q_OBJECT
public:
    FormEvents(QWidget* window, std::function<void()> onShow, std::function<void()> onActivate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<void()> onShow_, onActivate_;
    bool activatedSinceShown_ = false;
};

// A flat button with its name, caption and hint, added at the end of a window's tool bar.
QToolButton* addToolButton(QToolBar* bar, const char* name, const QString& caption, const QString& hint);

// Shows or hides a button of a tool bar: the bar shows its widgets through their actions, so hiding the widget
// itself would not last.
void setToolButtonVisible(QToolButton* button, bool visible);

// A window's pop-up menu, shown by a right click over each of `areas`.
QMenu* popupMenu(QWidget* window, const char* name, std::initializer_list<QWidget*> areas);
// An entry of a window's pop-up menu whose shortcuts work anywhere in the window, also while the menu is closed.
QAction* menuAction(QMenu* menu, QWidget* window, const char* name, const QString& caption,
                    const QList<QKeySequence>& shortcuts = {});

// What every base window shares: the window font, a frame without margins whose first part is the client area
// (the derived window fills it from its .ui file; bars go above or below it), and the creation handler.
class BaseWindow : public QDialog {
    Q_OBJECT
public:
    // Where the derived window puts its own controls.
    QWidget* clientArea() const { return client_; }
    // Places a window's own controls (from its .ui file) in the client area.
    void setClient(QWidget* content);

    virtual void FormCreate() {}

protected:
    explicit BaseWindow(QWidget* parent);
    // A concrete window calls this at the end of its constructor: the creation handler runs once, when the
    // whole window exists.
    void created();

    QVBoxLayout* frame_ = nullptr;
    QWidget* client_ = nullptr;

private:
    bool created_ = false;
};

class TF_Global_Form : public BaseWindow {
    Q_OBJECT
public:
    explicit TF_Global_Form(QWidget* parent = nullptr);

    QToolBar* ToolBar1 = nullptr;
    QWidget* Panel1 = nullptr;

    virtual void B_SairClick();

    // Window events; a derived window overrides them and calls the base's.
    virtual void FormShow() {}
    virtual void FormActivate() {}

private:
    FormEvents* events_ = nullptr;
};

// Lets Enter reach `control` itself (a list whose Enter opens its row) instead of moving to the next control.
void enterActs(QWidget* control);

// Enter as Tab: `memoKeepsEnter` distinguishes the "5" family, where a memo takes Enter. With key preview the
// window sees every key before its controls; without it, only keys that reach the window while no control
// holds the focus.
class EnterAsTab : public QObject {
    Q_OBJECT
public:
    EnterAsTab(QWidget* window, bool memoKeepsEnter, bool keyPreview = true);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    bool memoKeepsEnter_;
    bool keyPreview_;
};

class TF_Single_Form : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_Single_Form(QWidget* parent = nullptr);

    TLabel3D* L_Titulo = nullptr;
    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    void setTitle(const QString& title) { L_Titulo->setCaption(title); }
    void B_SairClick() override;
    // Esc: a click on B_Sair, so that it runs whatever handler the derived window bound to it. A window whose
    // B_Sair confirms (stores, chooses) overrides it with its cancelling handler: Esc never writes.
    virtual void Sair1Click();
    void ToolButton1Click() { close(); }
};

class TF_Consult_Form : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Consult_Form(QWidget* parent = nullptr);

    QToolButton* ToolButton1 = nullptr;
    QToolButton *b_legenda = nullptr, *b_detalhe = nullptr, *b_imprime = nullptr, *b_grafico = nullptr;
    QPrintDialog* printDialog();

private:
    QPrintDialog* PrintDialog1 = nullptr;
};

class TF_Global_Form5 : public BaseWindow {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QWidget* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QWidget* Panel_Separator_1 = nullptr;
    QWidget* Bevel_Panel = nullptr;

    virtual void FormShow() {}
    virtual void FormActivate() {}

private:
    FormEvents* events_ = nullptr;
};

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    virtual void B_SairClick() { close(); }
    virtual void Sair1Click();
};

class TDetail_Form : public BaseWindow {
    Q_OBJECT
public:
    explicit TDetail_Form(QWidget* parent = nullptr);

    QToolBar* ToolBar1 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Exclui = nullptr;

    virtual void B_ExcluiClick() { close(); }
};

} // namespace framework
