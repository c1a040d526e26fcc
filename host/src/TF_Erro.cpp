#include "host/TF_Erro.hpp"

#include "host/TF_ProcessarContabilizacaoInconsistencia.hpp"

#include "ui_TF_Erro.h"

#include <fleetdb/server.hpp>
#include <engine/oneoff.hpp>
#include <framework/dialogs.hpp>
#include <framework/singleform.hpp>
#include <operations/sql/host.hpp>

#include <QAction>
#include <QMenu>
#include <QStyle>

namespace host {

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent), ui_(new Ui::TF_Erro) {
    ui_->setupUi(this);
    setObjectName("F_Erro");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint); // no border and no title bar
    Image1 = new QLabel(this); // the background: the window's own white
    Image1->setObjectName("Image1");
    Image1->lower();
    Image2 = ui_->Image2;
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    Memo1 = ui_->Memo1;
    SpeedButton1 = ui_->SpeedButton1;
    connect(SpeedButton1, &QToolButton::clicked, this, &QDialog::accept);

    PopupMenu1 = framework::popupMenu(this, "PopupMenu1", {Memo1});
    Copiarinformaestcnicas1 = framework::menuAction(PopupMenu1, this, "Copiarinformaestcnicas1", "Copiar informações técnicas");
    Fechar1 = framework::menuAction(PopupMenu1, this, "Fechar1", "Fechar", {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    connect(Fechar1, &QAction::triggered, this, &QDialog::accept);
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            [this] { framework::DialogService::instance().setClipboardText(technicalInformation()); });
}

TF_Erro::~TF_Erro() { delete ui_; }

QString TF_Erro::technicalInformation() const {
    // Each line ends with a line break; the memo's text is its lines, each ended by one.
    QString memo;
    for (const auto& line : Memo1->toPlainText().split('\n')) memo += line + "\n";
    return "****** Mensagem Exibida ******\n" + memo + "\n****** Mensagem Técnica ******\n" + technical_ + "\n";
}

void TF_Erro::Translate(QObject*, const QString& message) {
    try {
        if (message.contains("CTB_ONLINE")) {
            QString failure;
            // A refused save must never look like nothing happened: when the inconsistencies cannot be
            // recorded or shown, the raw text of the error is.
            if (!accountingInconsistencies(failure)) present(message, message + "\n" + failure);
            return;
        }
        QString shown = message;
        try {
            shown = engine::openQuery(operations::sql::kErrorMessage, {{"1", message}})->fieldByName("mensagem")->asString();
        } catch (...) {
            // Without the server's package (connection lost, package missing) the same rules, read here, still
            // give the user the module's message rather than the driver's raw text.
            shown = QString::fromStdString(fleetdb::translateError(message.toStdString()));
        }
        present(shown, message);
    } catch (...) {
        // The error window never raises a second error.
    }
}

void TF_Erro::present(const QString& shown, const QString& technical) {
    technical_ = technical;
    Memo1->setPlainText(shown);
    framework::DialogService::instance().showModal(*this);
}

bool TF_Erro::accountingInconsistencies(QString& failure) {
    bool ok = true;
    try {
        engine::executeSql(operations::sql::kAccountingRecord);
        auto window = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>();
        // The window opens its list as it is created, and a failure there reaches nobody: open it here.
        window->Q_Inconsistencia.close();
        window->Q_Inconsistencia.open();
        if (!window->Q_Inconsistencia.isEmpty()) framework::DialogService::instance().showModal(*window);
    } catch (const std::exception& e) {
        ok = false;
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        ok = false;
    }
    // Whatever happened above, the server's state is reset and the recorded rows go.
    try {
        engine::executeSql(operations::sql::kAccountingClear);
    } catch (...) {
    }
    return ok;
}

} // namespace host
