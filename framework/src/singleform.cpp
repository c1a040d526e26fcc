#include "framework/singleform.hpp"

#include "framework/guard.hpp"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace framework {

TF_Global_Form::TF_Global_Form(QWidget* parent) : QDialog(parent) {
    setWindowTitle("<Inserir um Título>");
    resize(400, 212);
    frame_ = new QVBoxLayout(this);
    frame_->setContentsMargins(0, 0, 0, 0);
    frame_->setSpacing(0);
    client_ = new QWidget(this);
    client_->setObjectName("ClientArea");
    frame_->addWidget(client_, 1);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setFixedHeight(28);
    Panel1 = new QWidget(ToolBar1);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedWidth(1);
    ToolBar1->addWidget(Panel1);
    frame_->addWidget(ToolBar1);
}

void TF_Global_Form::setClient(QWidget* content) {
    frame_->replaceWidget(client_, content);
    client_->deleteLater();
    client_ = content;
}

void TF_Global_Form::B_SairClick() { close(); }

TF_Single_Form::TF_Single_Form(QWidget* parent) : TF_Global_Form(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    ToolBar1->setFixedHeight(30);

    L_Titulo = new QLabel("Título ", this);
    L_Titulo->setObjectName("L_Titulo");
    L_Titulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    L_Titulo->setFixedHeight(25);
    QFont titleFont("Times New Roman");
    titleFont.setPixelSize(21);
    titleFont.setItalic(true);
    L_Titulo->setFont(titleFont);
    L_Titulo->setStyleSheet("color: grey;");
    frame_->insertWidget(0, L_Titulo);

    B_Sair = new QToolButton(ToolBar1);
    B_Sair->setObjectName("B_Sair");
    B_Sair->setText("&Sair");
    B_Sair->setToolTip("Sair do programa");
    B_Sair->setAutoRaise(true);
    B_Sair->setFixedSize(67, 26);
    ToolBar1->addWidget(B_Sair);
    connect(B_Sair, &QToolButton::clicked, this, [this] { guarded(this, [this] { B_SairClick(); }); });

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName("PopupMenu3");
    Sair1 = PopupMenu3->addAction("&Sair");
    Sair1->setObjectName("Sair1");
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    addAction(Sair1);
    connect(Sair1, &QAction::triggered, this, [this] { guarded(this, [this] { Sair1Click(); }); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { PopupMenu3->popup(mapToGlobal(p)); });

    qApp->installEventFilter(this); // key preview: the window sees Enter before its controls
}

void TF_Single_Form::setTitle(const QString& title) { L_Titulo->setText(title); }

void TF_Single_Form::B_SairClick() { TF_Global_Form::B_SairClick(); }

void TF_Single_Form::Sair1Click() { B_Sair->click(); }

bool TF_Single_Form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isActiveWindow()) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && widget && widget->window() == this &&
            key->modifiers() == Qt::NoModifier) {
            focusNextChild(); // Enter moves to the next control, as Tab would
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace framework
