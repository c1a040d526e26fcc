/*
 * Registers the return of one dispatch in the owner's return record. Retorno reads the stored
 * dispatch into sent_, starts a new record filled with those values and today's date, and shows
 * the window modally. Grava builds an operations::Return from the fields and three marks, lets
 * checkReturn refuse it, and asks the user to confirm any differing items. It then stores the
 * return with storeReturn and discards the record. The marks are not fields, so changedByUser
 * compares them with the state Retorno set.
 */
#include "external/TF_Manutencao_Externa_Retorno.hpp"
#include "external/TF_Manutencao_Externa.hpp"
#include "external/TF_Manutencao_Externa_Divergencia.hpp"

#include "ui_TF_Manutencao_Externa_Retorno.h"

#include <engine/format.hpp>
#include <engine/oneoff.hpp>
#include <framework/dialogs.hpp>
#include <framework/guard.hpp>
#include <operations/external.hpp>
#include <operations/sql/external.hpp>

namespace external {

namespace sql = operations::sql;

namespace {

// The dispatch's items a return is compared with: codes shown with their description, measures as numbers.
struct Compared {
    const char* item;
    const char* field;
};
const Compared kCompared[] = {{"Reformador", "CODIGO_FORNECEDOR"},      {"Banda de Rodagem", "CODIGO_BORRACHA"},
                              {"Des. Banda Rodagem", "CODIGO_DESENHO"}, {"Tipo Serviço", "CODIGO_SERVICO"},
                              {"Profundidade Sulco", "PROFUNDIDADE_SULCO"}, {"Altura", "ALTURA"}};

// Two empty values count as the same, and an empty value against a filled one differs. Otherwise
// both sides are compared as doubles, so a code 12 held as an integer and as 12.0 counts as the
// same.
bool same(const QVariant& a, const QVariant& b) {
    const bool noneA = !a.isValid() || a.isNull(), noneB = !b.isValid() || b.isNull();
    if (noneA || noneB) return noneA == noneB;
    return a.toDouble() == b.toDouble();
}

} // namespace

TF_Manutencao_Externa_Retorno::TF_Manutencao_Externa_Retorno(TF_Manutencao_Externa& owner)
    : framework::TF_DetailGrid2(&owner), owner_(owner), ui_(new Ui::TF_Manutencao_Externa_Retorno) {
    setObjectName("F_Manutencao_Externa_Retorno");
    setWindowTitle("Retorno Manutenção Externa");
    auto* content = new QWidget(this);
    ui_->setupUi(content);
    setClient(content);
    resize(580, 460);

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
    Label11 = ui_->Label11;
    Label12 = ui_->Label12;
    Label13 = ui_->Label13;
    Label14 = ui_->Label14;
    LabelPneu = ui_->LabelPneu;
    CheckRecusado = ui_->CheckRecusado;
    CheckGarantia = ui_->CheckGarantia;
    CheckNovaVida = ui_->CheckNovaVida;

    const std::pair<framework::DBEdit*, const char*> bound[] = {
        {DBEdit1, "SEQUENCIAL_MANUTENCAO_EXTERNA"}, {MorvinDBDateTimeEdit1, "DATA"}, {DBEdit2, "NUMERO_NOTA_FISCAL"},
        {DBEdit3, "CODIGO_FORNECEDOR"}, {DBEdit4, "CODIGO_BORRACHA"}, {DBEdit5, "CODIGO_DESENHO"},
        {DBEdit6, "CODIGO_SERVICO"}, {DBEdit7, "PROFUNDIDADE_SULCO"}, {DBEdit8, "ALTURA"}, {DBEdit9, "VALOR"}};
    for (auto [edit, field] : bound) {
        edit->setDataSource(&owner.DSins_ret_man_ext);
        edit->setDataField(field);
    }
    codes_.wire(this, {
        {DBEdit3, SpeedButton1, Label11, sql::kDispatchRetreaderLookup, "codigo_fornecedor", "razao_social", sql::kRetreaderSearch,
         "CODIGO_fornecedor"},
        {DBEdit4, SpeedButton2, Label12, sql::kDispatchRubberLookup, "codigo_borracha", "descricao", sql::kRubberSearch,
         "CODIGO_borracha"},
        {DBEdit5, SpeedButton3, Label13, sql::kDispatchDesignLookup, "codigo_desenho", "descricao", sql::kDesignSearch,
         "CODIGO_desenho"},
        {DBEdit6, SpeedButton4, Label14, sql::kDispatchServiceLookup, "codigo_servico", "descricao", sql::kServiceSearch,
         "CODIGO_servico"},
    });
    // A refused tire starts no life.
    connect(CheckRecusado, &QCheckBox::toggled, this, [this](bool refused) {
        CheckNovaVida->setEnabled(!refused);
        if (refused) CheckNovaVida->setChecked(false);
    });
    // The divergence dialog is parented to this window, and the destructor releases it before ui_.
    divergencia_ = std::make_unique<TF_Manutencao_Externa_Divergencia>(this);
    setFirstControl(MorvinDBDateTimeEdit1);
    created();
}

TF_Manutencao_Externa_Retorno::~TF_Manutencao_Externa_Retorno() {
    divergencia_.reset();
    delete ui_;
}

void TF_Manutencao_Externa_Retorno::FormShow() {
    setFirstControl(MorvinDBDateTimeEdit1);
    framework::TF_DetailGrid2::FormShow();
    B_Novo->setEnabled(false); // one return per dispatch
    Novo1->setEnabled(false);
}

void TF_Manutencao_Externa_Retorno::Retorno(qint64 dispatch) {
    // The dispatch is read by its sequential number. If no row answers, every sent value stays an
    // empty QVariant, so the new return starts blank and no item will show as different from an
    // empty one.
    const auto sent = engine::openQuery(sql::kDispatchRecord, {{"sequencial_manutencao_externa", static_cast<double>(dispatch)}});
    sent_.clear();
    for (const char* f : {"CODIGO_PNEU", "CODIGO_FORNECEDOR", "CODIGO_BORRACHA", "CODIGO_DESENHO", "CODIGO_SERVICO",
                          "PROFUNDIDADE_SULCO", "ALTURA"})
        sent_[f] = sent->isEmpty() ? QVariant() : sent->fieldByName(f)->value();
    engine::Query& r = owner_.Qinsere_retorno_manutencao_externa;
    // The record is opened here when it is inactive, so the insert below has an open dataset.
    if (!r.active()) r.open();
    setDataSet(&r);
    // What came back is, as a rule, what was sent: the user corrects what differs.
    r.insert();
    r.fieldByName("SEQUENCIAL_MANUTENCAO_EXTERNA")->setValue(static_cast<double>(dispatch));
    r.fieldByName("DATA")->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    // Only the compared fields are copied into the return; the tire stays in sent_ for the label
    // and the life lookup.
    for (const Compared& c : kCompared) r.fieldByName(c.field)->setValue(sent_[c.field]);
    // These values were set in code and no field was left, so no check ran; the description labels
    // are filled here directly.
    for (const CodeRow& row : codes_.rows()) row.label->setText(CodeRows::describe(row, r.fieldByName(row.field)->value()));
    const QVariant tire = sent_["CODIGO_PNEU"];
    // This row carries only the lookup parts so that describe can name the tire; it is never
    // wired, so its null edit, button, label and search are not used.
    const CodeRow tireRow{nullptr, nullptr, nullptr, sql::kDispatchTireLookup, "codigo_pneu", "pneu", nullptr, nullptr};
    LabelPneu->setText(QString("Pneu %1  %2").arg(tire.toLongLong()).arg(CodeRows::describe(tireRow, tire)));
    // The next life number comes from kNextLife, queried with the tire code, and goes into the
    // mark's text: a VIDA of 3 shows "(vida 3)".
    const qint64 life = engine::openQuery(sql::kNextLife, {{"pneu", tire.toLongLong()}})->fieldByName("VIDA")->asInteger();
    CheckNovaVida->setText(QString("Inicia a &nova vida do pneu (vida %1)").arg(life));
    CheckRecusado->setChecked(false);
    CheckGarantia->setChecked(false);
    // The marks start as not refused, no warranty, and new life ticked and enabled; marksShown_
    // records this state right after.
    CheckNovaVida->setChecked(true);
    CheckNovaVida->setEnabled(true);
    marksShown_ = marks();
    framework::DialogService::instance().showModal(*this);
    // If the window closes without a save, the record is still in insert or edit and is cancelled,
    // so the next return starts clean. After a save, Grava has already cancelled it.
    if (r.state() == engine::DataSetState::Insert || r.state() == engine::DataSetState::Edit) r.cancel();
}

std::array<bool, 3> TF_Manutencao_Externa_Retorno::marks() const {
    return {CheckRecusado->isChecked(), CheckGarantia->isChecked(), CheckNovaVida->isChecked()};
}

bool TF_Manutencao_Externa_Retorno::changedByUser() const {
    // Ticking or clearing a mark counts as a change even when no field changed. For example,
    // unticking new life alone turns {false,false,true} into {false,false,false}.
    return framework::TF_DetailGrid2::changedByUser() || marks() != marksShown_;
}

void TF_Manutencao_Externa_Retorno::Grava() {
    engine::DataSet* d = dataSet();
    if (!d) return;
    auto optional = [d](const char* name) { return d->fieldByName(name)->asOptionalFloat(); };
    operations::Return r;
    r.dispatch = d->fieldByName("SEQUENCIAL_MANUTENCAO_EXTERNA")->asInteger();
    r.date = d->fieldByName("DATA")->isNull() ? QDateTime() : d->fieldByName("DATA")->asDateTime();
    r.invoice = optional("NUMERO_NOTA_FISCAL");
    r.retreader = optional("CODIGO_FORNECEDOR");
    r.rubber = optional("CODIGO_BORRACHA");
    r.design = optional("CODIGO_DESENHO");
    r.service = optional("CODIGO_SERVICO");
    r.depth = optional("PROFUNDIDADE_SULCO");
    r.height = optional("ALTURA");
    r.value = optional("VALOR");
    // The marks are read from the checkboxes at save time; ticking refused has already unticked
    // and disabled new life.
    r.refused = CheckRecusado->isChecked();
    r.warranty = CheckGarantia->isChecked();
    r.newLife = CheckNovaVida->isChecked();
    auto refused = [this](const operations::Refusal& refusal) {
        framework::DialogService::instance().messageDialog(refusal.message(), framework::MessageKind::Error, {framework::mrOk});
        framework::focusField(this, refusal.column());
        framework::abortSilently();
    };
    // The return is checked before the user is asked to confirm its differences: a return that would be
    // refused anyway is not worth confirming.
    try {
        operations::checkReturn(r);
    } catch (const operations::Refusal& refusal) {
        refused(refusal);
    }
    // lines collects only the items that differ; when there are none, the confirmation is skipped
    // and the return is stored directly.
    std::vector<TF_Manutencao_Externa_Divergencia::Line> lines;
    for (const Compared& c : kCompared) {
        // Each compared field is read from the record as the user left it and set against sent_,
        // which Retorno filled from the stored dispatch.
        const QVariant returned = d->fieldByName(c.field)->value();
        if (same(sent_[c.field], returned)) continue;
        // Text for one side: "(nenhum)" when the value is empty, the code with its description
        // when the field belongs to a code row (matched ignoring case), or else the number with up
        // to two decimals.
        auto text = [&](const QVariant& v) {
            if (!v.isValid() || v.isNull()) return QString("(nenhum)");
            for (const CodeRow& row : codes_.rows())
                if (QString(row.field).compare(c.field, Qt::CaseInsensitive) == 0)
                    return QString("%1 %2").arg(v.toLongLong()).arg(CodeRows::describe(row, v));
            return engine::formatNumber(v.toDouble(), "###,##0.##");
        };
        lines.push_back({c.item, text(sent_[c.field]), text(returned)});
    }
    if (!lines.empty() && !divergencia_->Confirma(lines)) framework::abortSilently(); // back to the return

    try {
        operations::storeReturn(r);
    } catch (const operations::Refusal& refusal) {
        refused(refusal); // the fleet changed meanwhile
    }
    // After storeReturn has written the return, cancel drops the typed record, leaving it in
    // neither insert nor edit, so the cancel at the end of Retorno does nothing.
    d->cancel(); // stored by the operation
    afterSave(false);
}

} // namespace external
