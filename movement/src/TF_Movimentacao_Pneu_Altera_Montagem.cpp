/*
 * A dialog corrects a stored tire mounting, editing the screen's current DS_Conta_Corrente record
 * through bound controls. Four code fields (position, motive, cause, scrap reason) each look up a
 * description when left, have a search button and answer F3. lookupOf gives each of them its
 * table, columns and search. codeLeft writes the description into the record, and search writes a
 * picked code and then runs codeLeft. The movement's sequence and original position are read once,
 * when the dialog is built. Grava passes them, with the edited fields, to correctMounting: a
 * refusal keeps the record as typed, and a success cancels the local edit and calls afterSave.
 */
#include "movement/TF_Movimentacao_Pneu_Altera_Montagem.hpp"

#include "movement/Tf_Movimentacao_Pneus.hpp"

#include "ui_TF_Movimentacao_Pneu_Altera_Montagem.h"

#include <framework/TF_PesquisaGlobal.hpp>
#include <framework/dialogs.hpp>
#include <framework/guard.hpp>
#include <operations/movement.hpp>
#include <operations/routines.hpp>
#include <operations/sql/movement.hpp>

#include <QAction>
#include <QToolBar>
#include <QToolButton>

namespace movement {

// Binds the controls to the screen's data source and wires the four editable codes. It reads the
// identity of the movement from the current record.
TF_Movimentacao_Pneu_Altera_Montagem::TF_Movimentacao_Pneu_Altera_Montagem(Tf_Movimentacao_Pneus& screen)
    : framework::TF_DetailGrid2(&screen), screen_(screen), ui_(new Ui::TF_Movimentacao_Pneu_Altera_Montagem) {
    setObjectName("F_Movimentacao_Pneu_Altera_Montagem");
    setWindowTitle("Altera Pneu Montado");
    auto* content = new QWidget(this);
    ui_->setupUi(content);
    setClient(content);
    resize(620, 470);
    // "&Novo" has no place here: disabled and out of sight.
    framework::setToolButtonVisible(B_Novo, false);
    B_Novo->setEnabled(false);
    Novo1->setEnabled(false);
    Novo1->setVisible(false);
    SpeedButton1 = ui_->SpeedButton1;
    SpeedButton2 = ui_->SpeedButton2;
    SpeedButton3 = ui_->SpeedButton3;
    SpeedButton4 = ui_->SpeedButton4;

    // Every control edits or shows the screen's DS_Conta_Corrente record, so changes here show on
    // the screen's record directly.
    engine::DataSource* source = &screen.DS_Conta_Corrente;
    const std::pair<framework::DBEdit*, const char*> edits[] = {
        {ui_->DBEdit4, "CODIGO_EQUIPAMENTO"}, {ui_->DBEdit6, "CODIGO_PNEU"},    {ui_->DBEdit5, "CODIGO_POSICAO"},
        {ui_->DBEDIT7, "DATA_MOVIMENTO"},     {ui_->DBEdit3, "CODIGO_MOTIVO"},  {ui_->DBEdit2, "CODIGO_CAUSA"},
        {ui_->DBEdit1, "CODIGO_SERVICO"},     {ui_->DBEdit9, "SULCO_MONTAGEM"}, {ui_->DBEdit10, "SULCO_DESMONTAGEM"},
        {ui_->DBEdit12, "KMHS_MONTAGEM"},     {ui_->DBEdit13, "KMHS_DESMONTAGEM"}, {ui_->DBEdit11, "OBSERVACAO"}};
    for (auto [edit, field] : edits) {
        edit->setDataSource(source);
        edit->setDataField(field);
    }
    const std::pair<framework::DBText*, const char*> texts[] = {{ui_->DBText1, "DESCRICAO_EQUIPAMENTO"},
                                                                {ui_->DBText2, "DESCRICAO_POSICAO"},
                                                                {ui_->DBText4, "DESCRICAO_MOTIVO"},
                                                                {ui_->DBText5, "DESCRICAO_CAUSA"},
                                                                {ui_->DBText6, "DESCRICAO_SUCATEAMENTO"}};
    for (auto [text, field] : texts) {
        text->setDataSource(source);
        text->setDataField(field);
    }
    // DBMemo1 shows the equipment description again, in a multi-line control.
    for (auto [memo, field] : {std::pair{ui_->DBMemo1, "DESCRICAO_EQUIPAMENTO"}, std::pair{ui_->DBMemo2, "DESCRICAO_PNEU"}}) {
        memo->setDataSource(source);
        memo->setDataField(field);
    }
    // The equipment and tire codes are shown but cannot be edited here.
    ui_->DBEdit4->setEnabled(false);
    ui_->DBEdit6->setEnabled(false);

    const std::pair<framework::DBEdit*, QToolButton*> searches[] = {
        {ui_->DBEdit5, SpeedButton4}, {ui_->DBEdit3, SpeedButton1}, {ui_->DBEdit2, SpeedButton2}, {ui_->DBEdit1, SpeedButton3}};
    for (auto [code, button] : searches) {
        // Leaving a code triggers its description lookup.
        connect(code, &framework::DBEdit::exited, this, [this, code = code] { framework::guarded(this, [&] { codeLeft(code); }); });
        framework::onEvent(button, &QToolButton::clicked, this, [this, code = code] { search(code); });
        // F3 in the code field clicks its search button.
        auto* f3 = new QAction(code);
        f3->setShortcut(Qt::Key_F3);
        // WidgetShortcut limits F3 to the code field that has the focus, so each F3 reaches only
        // its own button.
        f3->setShortcutContext(Qt::WidgetShortcut);
        code->addAction(f3);
        connect(f3, &QAction::triggered, button, [button = button] { button->click(); });
    }
    setFirstControl(ui_->DBEdit5);
    // The record corrected, as it was read: the movement and the position it is corrected from.
    if (engine::DataSet* d = source->dataSet(); d && d->active() && !d->isEmpty()) {
        // These are read before any editing, so oldPosition_ keeps the stored position even after
        // DBEdit5 changes. If the data set is inactive or empty, both keep their initial values.
        sequencial_ = d->fieldByName("SEQUENCIAL")->asInteger();
        oldPosition_ = d->fieldByName("CODIGO_POSICAO")->asInteger();
    }
    created();
}

TF_Movimentacao_Pneu_Altera_Montagem::~TF_Movimentacao_Pneu_Altera_Montagem() { delete ui_; }

// Puts the focus on the position code and then runs the base show. Novo is disabled again
// afterwards, whatever the base show set.
void TF_Movimentacao_Pneu_Altera_Montagem::FormShow() {
    setFirstControl(ui_->DBEdit5);
    framework::TF_DetailGrid2::FormShow();
    B_Novo->setEnabled(false);
    Novo1->setEnabled(false);
}

// Returns the lookup for one of the four editable codes, or null for any other control. The values
// are, in order: table, description column, key column, record field to fill, and search query.
const TF_Movimentacao_Pneu_Altera_Montagem::Lookup* TF_Movimentacao_Pneu_Altera_Montagem::lookupOf(framework::DBEdit* code) const {
    static const Lookup position{"trivo_fro.Posicao", "descricao_posicao", "codigo_posicao", "Descricao_Posicao",
                                operations::sql::kSearchPosition};
    static const Lookup motive{"trivo_fro.Motivo_Retirada_Pneu", "descricao", "codigo_motivo", "Descricao_Motivo",
                               operations::sql::kSearchMotive};
    static const Lookup cause{"trivo_fro.Causa_Retirada_Pneu", "descricao", "codigo_causa", "Descricao_Causa",
                              operations::sql::kSearchCause};
    static const Lookup scrap{"trivo_fro.Sucateamento_Pneu", "descricao", "codigo_sucateamento", "Descricao_Sucateamento",
                              operations::sql::kSearchScrapReason};
    if (code == ui_->DBEdit5) return &position;
    if (code == ui_->DBEdit3) return &motive;
    if (code == ui_->DBEdit2) return &cause;
    if (code == ui_->DBEdit1) return &scrap;
    return nullptr;
}

// Fills the record's description field from the typed code. It does nothing unless the record is
// being edited or inserted.
void TF_Movimentacao_Pneu_Altera_Montagem::codeLeft(framework::DBEdit* code) {
    const Lookup* l = lookupOf(code);
    engine::DataSet* d = dataSet();
    if (!l || !d || (d->state() != engine::DataSetState::Edit && d->state() != engine::DataSetState::Insert)) return;
    engine::Field* codeField = code->link.field();
    // A null code gives a null description, which clears the one shown.
    const QVariant found = codeField->isNull() ? QVariant()
                                               : operations::BuscaValor(l->table, l->column, l->key, {}, codeField->asInteger());
    // Leaving a code unchanged (as "Sair" does with the focused one) is no change to the record.
    engine::Field* description = d->fieldByName(l->description);
    if (description->value() != found) description->setValue(found);
}

// Opens the global search with the code's query and writes the picked value into the record.
void TF_Movimentacao_Pneu_Altera_Montagem::search(framework::DBEdit* code) {
    const Lookup* l = lookupOf(code);
    framework::TF_PesquisaGlobal* pesquisa = framework::F_PesquisaGlobal();
    if (!l || !pesquisa) return;
    // The focus moves to the code first, so it sits on the field that will receive the value.
    code->setFocus();
    pesquisa->Query.close();
    // The search SQL is given one line per entry; blank lines are dropped.
    pesquisa->Query.sql() = QString(l->search).split('\n', Qt::SkipEmptyParts);
    // The value returned is taken from column 2 of the search result.
    pesquisa->resultColumn = 2;
    pesquisa->searchPanelShown = true;
    QVariant value;
    pesquisa->Open(value);
    if (!value.isValid() || value.isNull()) return; // cancelled: nothing changes
    engine::DataSet* d = dataSet();
    // A pick is written only while the record is being edited or inserted; otherwise it is
    // dropped.
    if (!d || (d->state() != engine::DataSetState::Edit && d->state() != engine::DataSetState::Insert)) return;
    // The code is written as a double, matching the Float code fields.
    code->link.field()->setValue(value.toDouble());
    codeLeft(code);
}

// Sends the correction to operations::correctMounting and then leaves the record to the screen.
void TF_Movimentacao_Pneu_Altera_Montagem::Grava() {
    engine::DataSet* d = dataSet();
    if (!d) return;
    auto field = [d](const char* name) { return d->fieldByName(name); };
    operations::MountingCorrection c;
    // The sequence and old position come from construction; every other value is read from the
    // record as edited.
    c.sequencial = sequencial_;
    c.tire = field("CODIGO_PNEU")->asInteger();
    c.equipment = field("CODIGO_EQUIPAMENTO")->asInteger();
    c.oldPosition = oldPosition_;
    c.position = field("CODIGO_POSICAO")->asInteger();
    c.date = field("DATA_MOVIMENTO")->asDateTime();
    // The movement type has no control here, so it is passed on as stored.
    c.type = field("TIPO_MOVIMENTO")->asString();
    c.location = field("CODIGO_LOCALIZACAO")->asOptionalFloat();
    c.cause = field("CODIGO_CAUSA")->asOptionalFloat();
    c.motive = field("CODIGO_MOTIVO")->asOptionalFloat();
    // The scrap reason is kept in CODIGO_SERVICO, the field that DBEdit1 edits.
    c.scrapReason = field("CODIGO_SERVICO")->asOptionalFloat();
    c.depthAtMounting = field("SULCO_MONTAGEM")->asOptionalFloat();
    c.depthAtDismounting = field("SULCO_DESMONTAGEM")->asOptionalFloat();
    c.readingAtMounting = field("KMHS_MONTAGEM")->asOptionalFloat();
    c.readingAtDismounting = field("KMHS_DESMONTAGEM")->asOptionalFloat();
    c.remark = field("OBSERVACAO")->asString();
    try {
        operations::correctMounting(c);
    } catch (const operations::Refusal& refusal) {
        // Nothing was written: the record stays as typed, with the focus where to correct it.
        framework::DialogService::instance().messageDialog(refusal.message(), framework::MessageKind::Error, {framework::mrOk});
        // Only a refusal on the position or the date moves the focus; for other columns it stays
        // where it was.
        if (refusal.column() == "CODIGO_POSICAO") ui_->DBEdit5->setFocus();
        if (refusal.column() == "DATA_MOVIMENTO") ui_->DBEDIT7->setFocus();
        framework::abortSilently();
    }
    d->cancel(); // stored by the operation: the screen reads its lists again
    // afterSave is given false.
    afterSave(false);
}

} // namespace movement
