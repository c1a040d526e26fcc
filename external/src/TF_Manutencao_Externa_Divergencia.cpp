/*
 * A modal confirmation that lists each item where a return differs from its dispatch, in three
 * columns: the item, what was sent and what came back. The base form's OK button is relabelled
 * Confirma and ends the dialog with mrOk, and the delete button is relabelled Volta. Confirma
 * returns true only when the dialog ends with mrOk.
 */
#include "external/TF_Manutencao_Externa_Divergencia.hpp"

#include "ui_TF_Manutencao_Externa_Divergencia.h"

#include <framework/dialogs.hpp>
#include <framework/guard.hpp>

#include <QHeaderView>
#include <QToolButton>

namespace external {

TF_Manutencao_Externa_Divergencia::TF_Manutencao_Externa_Divergencia(QWidget* parent)
    : framework::TDetail_Form(parent), ui_(new Ui::TF_Manutencao_Externa_Divergencia) {
    setObjectName("F_Manutencao_Externa_Divergencia");
    setWindowTitle("Divergências do Retorno");
    auto* content = new QWidget(this);
    ui_->setupUi(content);
    setClient(content);
    Label1 = ui_->Label1;
    Grade = ui_->Grade;
    Grade->horizontalHeader()->setStretchLastSection(true);
    Grade->verticalHeader()->hide();
    B_OK->setText("&Confirma");
    B_OK->setToolTip("Grava o retorno como está");
    B_Exclui->setText("&Volta");
    B_Exclui->setToolTip("Volta ao retorno para corrigi-lo");
    // Each button is widened to at least the width its new label needs, so the relabelled text is
    // not clipped.
    for (QToolButton* b : {B_OK, B_Exclui}) b->setFixedWidth(std::max(b->width(), b->sizeHint().width()));
    framework::onEvent(B_OK, &QToolButton::clicked, this, [this] { done(framework::mrOk); });
    resize(560, 280);
    created();
}

TF_Manutencao_Externa_Divergencia::~TF_Manutencao_Externa_Divergencia() { delete ui_; }

bool TF_Manutencao_Externa_Divergencia::Confirma(const std::vector<Line>& lines) {
    // The row count is set on every call, so rows from an earlier, longer list do not remain; each
    // cell gets a new item that replaces the old one.
    Grade->setRowCount(static_cast<int>(lines.size()));
    for (int r = 0; r < static_cast<int>(lines.size()); ++r) {
        const Line& l = lines[static_cast<size_t>(r)];
        int c = 0;
        for (const QString& text : {l.item, l.sent, l.returned}) Grade->setItem(r, c++, new QTableWidgetItem(text));
    }
    Grade->resizeColumnsToContents();
    return framework::DialogService::instance().showModal(*this) == framework::mrOk;
}

} // namespace external
