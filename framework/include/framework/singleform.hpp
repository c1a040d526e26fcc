// The base windows most screens derive from: a title line, a tool bar with the exit button, Esc through the
// exit button, and Enter moving to the next control.
#pragma once

#include <QDialog>

class QLabel;
class QToolBar;
class QToolButton;
class QMenu;
class QAction;
class QVBoxLayout;

namespace framework {

class TF_Global_Form : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form(QWidget* parent = nullptr);

    QToolBar* ToolBar1 = nullptr;
    QWidget* Panel1 = nullptr;

    // Where the derived window puts its own controls.
    QWidget* clientArea() const { return client_; }
    // Places a window's own layout (from its .ui file) in the client area.
    void setClient(QWidget* content);

    virtual void B_SairClick();

protected:
    QVBoxLayout* frame_ = nullptr;
    QWidget* client_ = nullptr;
};

class TF_Single_Form : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_Single_Form(QWidget* parent = nullptr);

    QLabel* L_Titulo = nullptr;
    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    void setTitle(const QString& title);
    void B_SairClick() override;
    // Esc: a click on B_Sair, so that it runs whatever handler the derived window bound to it.
    void Sair1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace framework
