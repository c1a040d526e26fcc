/*
 * A modal dialog asks on which position of the current equipment a tire is to be mounted. It
 * browses the screen's TB_Posicao: a lookup list shows the positions, bound edits show the current
 * one, and edCodigo follows the current row through the scrolled signal. Typing a code and leaving
 * the field locates that row. The shared MovimentoEmCurso::Confirmado is set to 0 when the dialog
 * is built and set to 1 only by "&Ok". That happens only when the position exists and holds no
 * tire on the current equipment, and the caller reads Confirmado once the dialog closes.
 */
#include "movement/TF_Posicao_Movimentacao_Pneus.hpp"

#include "movement/Tf_Movimentacao_Pneus.hpp"

#include "ui_TF_Posicao_Movimentacao_Pneus.h"

#include <engine/oneoff.hpp>
#include <framework/dialogs.hpp>
#include <operations/sql/movement.hpp>
#include <framework/guard.hpp>

#include <QToolBar>
#include <QToolButton>

namespace movement {

namespace sql = operations::sql;

TF_Posicao_Movimentacao_Pneus::TF_Posicao_Movimentacao_Pneus(Tf_Movimentacao_Pneus& screen, MovimentoEmCurso& movimento)
    : framework::TF_Single_Form(&screen), screen_(screen), movimento_(movimento), ui_(new Ui::TF_Posicao_Movimentacao_Pneus) {
    setObjectName("F_Posicao_Movimentacao_Pneus");
    setWindowTitle("Seleciona Posição Pneu");
    setTitle("");
    resize(468, 154);
    auto* content = new QWidget(this);
    ui_->setupUi(content);
    setClient(content);
    edCodigo = ui_->edCodigo;
    // The format "0" shows the code as a whole number.
    edCodigo->setDisplayFormat("0");
    DBEdit1 = ui_->DBEdit1;
    DBEdit2 = ui_->DBEdit2;
    DBEdit3 = ui_->DBEdit3;
    DBEdit4 = ui_->DBEdit4;
    wwDBLookupComboDlg1 = ui_->wwDBLookupComboDlg1;
    wwDBLookupComboDlg1->edit->hide(); // the code is typed in edCodigo
    // The list browses the screen's own position table, so a pick moves TB_Posicao's current row.
    wwDBLookupComboDlg1->setLookup(&screen.TB_Posicao, "CODIGO_POSICAO",
                                   {{"CODIGO_POSICAO", "Código", 10, {}, true},
                                    {"DESCRICAO_POSICAO", "Posição", 30, {}, true},
                                    {"SIGLA_POSICAO", "Sigla", 4, {}, true}});
    wwDBLookupComboDlg1->setListCaption("Seleciona Posição Pneu");
    wwDBLookupComboDlg1->setListMaxHeight(209);
    const std::pair<framework::DBEdit*, const char*> bound[] = {
        {DBEdit1, "CODIGO_POSICAO"}, {DBEdit2, "DESCRICAO_POSICAO"}, {DBEdit3, "SIGLA_POSICAO"}, {DBEdit4, "NR_EIXO"}};
    for (auto [edit, field] : bound) {
        edit->setDataSource(&screen.DS_Posicao);
        edit->setDataField(field);
    }
    // DBEdit1 copies every change of the current position into the typed code.
    auto copy = [this] {
        if (screen_.TB_Posicao.active() && !screen_.TB_Posicao.isEmpty())
            edCodigo->setValue(screen_.TB_Posicao.fieldByName("CODIGO_POSICAO")->asFloat());
    };
    // Any move of TB_Posicao's current row, from the list or from locate, rewrites edCodigo.
    connect(&screen.TB_Posicao, &engine::DataSet::scrolled, this, copy);
    // Runs once now, so the code starts at the current position.
    copy();
    // Tab goes from the typed code straight to the list button, because the list's own edit is
    // hidden.
    setTabOrder(edCodigo, wwDBLookupComboDlg1->button);

    // The close button becomes the confirm button; B_SairClick checks the position before closing.
    B_Sair->setText("&Ok");
    B_Sair->setToolTip("Confirma a posição");
    SpeedButton1 = framework::addToolButton(ToolBar1, "SpeedButton1", "&Cancela", "Cancela e não faz a montagem do pneu.");
    framework::onEvent(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    framework::onEvent(edCodigo, &framework::NumericEdit::exited, this, [this] { edCodigoExit(); });
    movimento_.Confirmado = 0; // only "&Ok" confirms; the close box leaves 0
    created();
}

TF_Posicao_Movimentacao_Pneus::~TF_Posicao_Movimentacao_Pneus() { delete ui_; }

// Moves TB_Posicao to the typed code and returns whether the code was found. On failure it shows
// an error and keeps the focus in edCodigo.
bool TF_Posicao_Movimentacao_Pneus::edCodigoExit() {
    if (screen_.TB_Posicao.locate("CODIGO_POSICAO", {edCodigo->value()})) return true;
    framework::DialogService::instance().messageDialog("Posição não encontrada!", framework::MessageKind::Error, {framework::mrOk});
    edCodigo->setFocus();
    return false;
}

void TF_Posicao_Movimentacao_Pneus::B_SairClick() {
    if (!edCodigoExit()) return;
    // The occupancy check uses both the typed position and the screen's current equipment.
    if (engine::returnsRow(sql::kOccupiedPosition,
                           {{"posicao", edCodigo->value()}, {"equipamento", screen_.currentEquipment()}})) {
        framework::DialogService::instance().messageDialog("Já existe pneu para a posição desejada", framework::MessageKind::Error,
                                                           {framework::mrOk});
        edCodigo->setFocus();
        return;
    }
    // Confirmado is set only after both checks pass, just before the dialog closes.
    movimento_.Confirmado = 1;
    close();
}

// Cancela closes with Confirmado at 0, so the caller starts no mounting.
void TF_Posicao_Movimentacao_Pneus::SpeedButton1Click() {
    movimento_.Confirmado = 0;
    close();
}

} // namespace movement
