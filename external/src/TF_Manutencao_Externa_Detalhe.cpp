/*
 * Edits one dispatch in the owner's dispatch record. Ten controls are bound to its fields, and six
 * code fields are wired to lookups through CodeRows, each with its button and description label.
 * Grava does not post the record: it copies the fields into an operations::Dispatch and hands that
 * to storeDispatch. It then discards the typed record and reopens the owner's list so the new
 * dispatch shows. The owner holds this window and destroys it before its own records.
 */
#include "external/TF_Manutencao_Externa_Detalhe.hpp"
#include "external/TF_Manutencao_Externa.hpp"

#include "ui_TF_Manutencao_Externa_Detalhe.h"

#include <framework/dialogs.hpp>
#include <framework/guard.hpp>
#include <operations/external.hpp>
#include <operations/sql/external.hpp>

#include <QToolButton>

namespace external {

namespace sql = operations::sql;

TF_Manutencao_Externa_Detalhe::TF_Manutencao_Externa_Detalhe(TF_Manutencao_Externa& owner)
    : framework::TF_DetailGrid2(&owner), owner_(owner), ui_(new Ui::TF_Manutencao_Externa_Detalhe) {
    setObjectName("F_Manutencao_Externa_Detalhe");
    setWindowTitle("Detalhes Remessa Manutenção Externa");
    auto* content = new QWidget(this);
    ui_->setupUi(content);
    setClient(content);
    resize(560, 380);

    DBEdit1 = ui_->DBEdit1;
    DBEdit2 = ui_->DBEdit2;
    DBEdit3 = ui_->DBEdit3;
    DBEdit4 = ui_->DBEdit4;
    DBEdit5 = ui_->DBEdit5;
    DBEdit6 = ui_->DBEdit6;
    DBEdit7 = ui_->DBEdit7;
    DBEdit8 = ui_->DBEdit8;
    DBEdit9 = ui_->DBEdit9;
    MorvinDBDateTimeEdit1 = ui_->MorvinDBDateTimeEdit1;
    SpeedButton1 = ui_->SpeedButton1;
    SpeedButton2 = ui_->SpeedButton2;
    SpeedButton3 = ui_->SpeedButton3;
    SpeedButton4 = ui_->SpeedButton4;
    SpeedButton5 = ui_->SpeedButton5;
    SpeedButton6 = ui_->SpeedButton6;
    Label11 = ui_->Label11;
    Label12 = ui_->Label12;
    Label13 = ui_->Label13;
    Label14 = ui_->Label14;
    Label16 = ui_->Label16;
    Label17 = ui_->Label17;

    // The date editor sits in the same table as the DBEdits, which works because a DBDateTimeEdit
    // pointer converts to a DBEdit pointer.
    const std::pair<framework::DBEdit*, const char*> bound[] = {
        {DBEdit1, "NUMERO_DOCUMENTO"}, {MorvinDBDateTimeEdit1, "DATA"}, {DBEdit2, "CODIGO_PNEU"},
        {DBEdit3, "CODIGO_ALMOXARIFADO"}, {DBEdit4, "CODIGO_FORNECEDOR"}, {DBEdit8, "CODIGO_BORRACHA"},
        {DBEdit5, "CODIGO_DESENHO"}, {DBEdit7, "CODIGO_SERVICO"}, {DBEdit6, "PROFUNDIDADE_SULCO"}, {DBEdit9, "ALTURA"}};
    for (auto [edit, field] : bound) {
        edit->setDataSource(&owner.DSins_man_ext);
        edit->setDataField(field);
    }
    // Each row gives the edit, its button and label, then the lookup SQL with its parameter and
    // the column shown as the description. Last come the search SQL and the record field that a
    // chosen code is written into.
    codes_.wire(this, {
        {DBEdit2, SpeedButton1, Label11, sql::kDispatchTireLookup, "codigo_pneu", "pneu", sql::kDispatchTireSearch, "CODIGO_pneu"},
        {DBEdit3, SpeedButton2, Label12, sql::kDispatchStoreLookup, "codigo_almoxarifado", "descricao", sql::kDispatchStoreSearch,
         "CODIGO_almoxarifado"},
        {DBEdit4, SpeedButton3, Label13, sql::kDispatchRetreaderLookup, "codigo_fornecedor", "razao_social", sql::kRetreaderSearch,
         "CODIGO_fornecedor"},
        {DBEdit8, SpeedButton4, Label14, sql::kDispatchRubberLookup, "codigo_borracha", "descricao", sql::kRubberSearch,
         "CODIGO_borracha"},
        {DBEdit5, SpeedButton5, Label16, sql::kDispatchDesignLookup, "codigo_desenho", "descricao", sql::kDesignSearch,
         "CODigo_desenho"},
        {DBEdit7, SpeedButton6, Label17, sql::kDispatchServiceLookup, "codigo_servico", "descricao", sql::kServiceSearch,
         "CODIGO_servico"},
    });
    setFirstControl(DBEdit1);
    created();
}

TF_Manutencao_Externa_Detalhe::~TF_Manutencao_Externa_Detalhe() { delete ui_; }

void TF_Manutencao_Externa_Detalhe::FormShow() {
    // This is reset before the base FormShow runs, so each showing starts at the document number.
    setFirstControl(DBEdit1);
    framework::TF_DetailGrid2::FormShow();
}

// codeExit and search are thin forwards to CodeRows; the wiring in the constructor already runs
// the same check on exit and the same search on a button click.
void TF_Manutencao_Externa_Detalhe::codeExit(framework::DBEdit* edit) { codes_.check(edit); }

void TF_Manutencao_Externa_Detalhe::search(framework::DBEdit* edit) { codes_.search(edit); }

void TF_Manutencao_Externa_Detalhe::Grava() {
    engine::DataSet* d = dataSet();
    if (!d) return;
    // Every field but the tire and the date is read as asOptionalFloat, so a blank one reaches the
    // operation as no value rather than as a number.
    auto optional = [d](const char* name) { return d->fieldByName(name)->asOptionalFloat(); };
    operations::Dispatch dispatch;
    dispatch.tire = d->fieldByName("CODIGO_PNEU")->asInteger();
    // A blank date is passed on as a null QDateTime instead of being converted.
    dispatch.date = d->fieldByName("DATA")->isNull() ? QDateTime() : d->fieldByName("DATA")->asDateTime();
    dispatch.document = optional("NUMERO_DOCUMENTO");
    dispatch.store = optional("CODIGO_ALMOXARIFADO");
    dispatch.retreader = optional("CODIGO_FORNECEDOR");
    dispatch.rubber = optional("CODIGO_BORRACHA");
    dispatch.design = optional("CODIGO_DESENHO");
    dispatch.service = optional("CODIGO_SERVICO");
    dispatch.depth = optional("PROFUNDIDADE_SULCO");
    dispatch.height = optional("ALTURA");
    try {
        operations::storeDispatch(dispatch);
    } catch (const operations::Refusal& refusal) {
        // Nothing was written: the dispatch stays as typed, with the focus on the field refused (else the tire).
        framework::DialogService::instance().messageDialog(refusal.message(), framework::MessageKind::Error, {framework::mrOk});
        // When focusField finds no control for the refused column it returns false, and the tire
        // field takes the focus instead.
        if (!framework::focusField(this, refusal.column())) DBEdit2->setFocus();
        framework::abortSilently();
    }
    // The record still holds what was typed, which storeDispatch has already written; cancel
    // leaves it out of insert and edit for the next dispatch.
    d->cancel(); // stored by the operation; the record is free for the next dispatch
    afterSave(false);
    // Closing and opening reread the owner's list, so the grid shows the dispatch just stored.
    owner_.Q_Manutencao_Externa.close();
    owner_.Q_Manutencao_Externa.open();
}

} // namespace external
