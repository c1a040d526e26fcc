/*
 * Builds a frameless white error dialog with a read-only navy memo, an OK button and a right-click
 * menu, and routes each error text through Translate. Accounting errors containing CTB_ONLINE are
 * recorded and cleared on the server without opening any window. Every other message is shown as
 * the server's error package words it, or raw when that lookup fails, while the raw text stays in
 * technical_ for the copy action.
 */
#include "host/erro.hpp"

#include <engine/dataset.hpp>
#include <framework/dialogs.hpp>

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace host {

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent) {
    setObjectName("F_Erro");
    setWindowTitle("Mensagem");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(479, 208);
    setStyleSheet("background: white;");
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setStyleSheet("color: navy;");
    layout->addWidget(Memo1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText("&OK");
    SpeedButton1->setAutoRaise(true);
    layout->addWidget(SpeedButton1, 0, Qt::AlignRight);
    connect(SpeedButton1, &QToolButton::clicked, this, &QDialog::accept);
    PopupMenu1 = new QMenu(this);
    Copiarinformaestcnicas1 = PopupMenu1->addAction("Copiar informações técnicas");
    Fechar1 = PopupMenu1->addAction("Fechar");
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
    // The action is also added to the dialog itself, so Return closes it while the menu is not
    // open.
    addAction(Fechar1);
    connect(Fechar1, &QAction::triggered, this, &QDialog::accept);
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, [this] {
        // The copied text puts the shown message under one heading and the raw technical text
        // under another, separated by a blank line.
        framework::DialogService::instance().setClipboardText("****** Mensagem Exibida ******\n" + Memo1->toPlainText() +
                                                             "\n\n****** Mensagem Técnica ******\n" + technical_ + "\n");
    });
    // A custom context-menu policy replaces the memo's own edit menu with PopupMenu1, opened at
    // the click point mapped to screen coordinates.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { PopupMenu1->popup(Memo1->mapToGlobal(p)); });
}

void TF_Erro::Translate(QObject*, const QString& message) {
    if (message.contains("CTB_ONLINE")) {
        // The accounting integration's inconsistencies are recorded and cleared; nothing is shown here.
        try {
            engine::Query grava;
            grava.sql().append("BEGIN  TRIVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
            grava.execSql();
        } catch (...) {
        }
        // The clear runs in its own try, so it still runs when recording failed; failures of
        // either step are dropped.
        try {
            engine::Query zera;
            zera.sql().append("BEGIN  TRIVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
                              "TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
            zera.execSql();
        } catch (...) {
        }
        return;
    }
    // technical_ is set before the lookup, so the copy action gives the raw text whether or not
    // translation succeeds.
    technical_ = message;
    QString shown = message;
    try {
        engine::Query q;
        q.setDatabaseName("Data_Base");
        q.sql().append("select trivo.pkg_erro.mensagem_erro(:1) mensagem from dual");
        // The message goes in as a bound parameter rather than text spliced into the SQL, so
        // quotes inside it do not break the call.
        q.paramByName("1").setAsString(message);
        q.open();
        shown = q.fieldByName("mensagem")->asString();
    } catch (...) {
        // Without the translation (connection lost, package missing) the raw text is shown; never a second error.
    }
    Memo1->setPlainText(shown);
    // The dialog is modal; Translate returns only after OK, Fechar or Return closes it.
    framework::DialogService::instance().showModal(*this);
}

} // namespace host
