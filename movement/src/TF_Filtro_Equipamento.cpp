/*
 * Dialog that filters the movement screen's equipment list, either by one equipment code or by six
 * criteria codes (group, denomination, brand, model, fleet type, owner) with a pair of condition
 * boxes. criteria_ drives each criterion. Leaving a code field looks up its description, a search
 * button fills the field and runs the same check, and OK checks the codes again with the data
 * module's queries. An equipment code fills and locks the criteria with that equipment's own
 * values, and an empty one clears and unlocks them. B_OKClick validates first, then reopens
 * screen_.Q_Equipamento with the chosen parameters and hands over to TFilter's OK.
 */
#include "movement/TF_Filtro_Equipamento.hpp"

#include "movement/TDataModulo_Consumo_Lubrificante.hpp"
#include "movement/Tf_Movimentacao_Pneus.hpp"

#include "ui_TF_Filtro_Equipamento.h"

#include <engine/format.hpp>
#include <engine/oneoff.hpp>
#include <framework/dialogs.hpp>
#include <framework/guard.hpp>
#include <operations/sql/movement.hpp>

#include <QApplication>
#include <QCheckBox>
#include <QToolButton>

namespace movement {

namespace sql = operations::sql;

// A criterion row: its caption for messages, its label, the lookup on leaving it and its message, the
// data module's query checked on OK with its message, its search and the movement list's parameter.
struct TF_Filtro_Equipamento::Criterion {
    QLineEdit* edit;
    const char* name;
    QLabel* label;
    const char* lookup;
    // Also names the parameter of query when OK checks the code, not only the lookup's parameter.
    const char* lookupParameter;
    const char* missingOnExit;
    engine::Query* query;
    const char* missingOnOk;
    const char* search;
    // Parameter in the screen's list; for the fleet type it differs from the lookup's name
    // ("tipo_frota" against "tipo").
    const char* listParameter;
};

TF_Filtro_Equipamento::TF_Filtro_Equipamento(Tf_Movimentacao_Pneus& screen)
    : framework::TFilter(&screen), screen_(screen), ui_(new Ui::TF_Filtro_Equipamento) {
    setObjectName("F_Filtro_Equipamento");
    setWindowTitle("Filtro");
    auto* content = new QWidget(this);
    ui_->setupUi(content);
    setClient(content);
    resize(460, 270);
    Edit1 = ui_->Edit1;
    Edit4 = ui_->Edit4;
    Edit5 = ui_->Edit5;
    Edit7 = ui_->Edit7;
    Edit9 = ui_->Edit9;
    Edit11 = ui_->Edit11;
    Edit13 = ui_->Edit13;
    Label6 = ui_->Label6;
    Label1 = ui_->Label1;
    Label2 = ui_->Label2;
    Label3 = ui_->Label3;
    Label4 = ui_->Label4;
    Label5 = ui_->Label5;
    Label7 = ui_->Label7;
    SpeedButton6 = ui_->SpeedButton6;
    SpeedButton1 = ui_->SpeedButton1;
    SpeedButton2 = ui_->SpeedButton2;
    SpeedButton3 = ui_->SpeedButton3;
    SpeedButton4 = ui_->SpeedButton4;
    SpeedButton5 = ui_->SpeedButton5;
    SpeedButton7 = ui_->SpeedButton7;
    CheckBox1 = ui_->CheckBox1;
    CheckBox2 = ui_->CheckBox2;
    // Pending events run before the data module is built and its code tables opened. The module
    // has to exist before criteria_ takes pointers to its queries.
    QCoreApplication::processEvents();
    DataModulo = std::make_unique<TDataModulo_Consumo_Lubrificante>();
    DataModulo->openCodeTables();
    TDataModulo_Consumo_Lubrificante& d = *DataModulo;
    // In the order OK checks them.
    criteria_ = {
        {Edit4, "Grupo", Label1, sql::kGroupCheck, "grupo", "Grupo inexistente !", &d.Q_Grupo, "Grupo Inexistente !",
         sql::kGroupSearch, "grupo"},
        {Edit5, "Denominação", Label2, sql::kDenominationLookup, "denominacao", "Denominacao inexistente !", &d.Q_Denominacao,
         "Denominação Inexistente !", sql::kDenominationSearch, "denominacao"},
        {Edit7, "Marca", Label3, sql::kBrandLookup, "marca", "Marca inexistente !", &d.Q_Marca, "Marca Inexistente !",
         sql::kBrandSearch, "marca"},
        {Edit9, "Modelo", Label4, sql::kModelLookup, "modelo", "Modelo inexistente !", &d.Q_Modelo, "Modelo Inexistente !",
         sql::kModelSearch, "modelo"},
        {Edit11, "Tipo", Label5, sql::kFleetTypeLookup, "tipo", "Tipo inexistente !", &d.Q_Tipo_Frota, "Tipo Inexistente !",
         sql::kFleetTypeSearch, "tipo_frota"},
        {Edit13, "Proprietário", Label7, sql::kOwnerLookup, "proprietario", "Proprietário inexistente !", &d.Q_Proprietario,
         "Proprietário Inexistente !", sql::kOwnerSearch, "proprietario"},
    };

    // Leaving a code (by Tab, Enter or a click elsewhere in the dialog) checks it.
    framework::onEvent(Edit1, &QLineEdit::editingFinished, this, [this] {
        // Only an edit the user changed is checked, and the flag is reset so that Enter followed
        // by focus leaving does not check twice. setText also clears the flag, so codes filled in
        // by Edit1Exit do not start codeExit.
        if (Edit1->isModified()) Edit1Exit();
        Edit1->setModified(false);
    });
    for (QLineEdit* e : {Edit4, Edit5, Edit7, Edit9, Edit11, Edit13})
        framework::onEvent(e, &QLineEdit::editingFinished, this, [this, e] {
            if (e->isModified()) codeExit(e);
            e->setModified(false);
        });
    const std::pair<QToolButton*, QLineEdit*> searches[] = {{SpeedButton6, Edit1}, {SpeedButton1, Edit4}, {SpeedButton2, Edit5},
                                                            {SpeedButton3, Edit7}, {SpeedButton4, Edit9}, {SpeedButton5, Edit11},
                                                            {SpeedButton7, Edit13}};
    // The structured binding is copied into e because C++17 lambdas cannot capture a binding.
    for (auto [button, edit] : searches) framework::onEvent(button, &QToolButton::clicked, this, [this, e = edit] { search(e); });
    Edit1->setFocus();
    created();
}

TF_Filtro_Equipamento::~TF_Filtro_Equipamento() { delete ui_; }

void TF_Filtro_Equipamento::showEvent(QShowEvent* event) {
    // Both condition boxes start cleared on every showing; an equipment's condition sets them
    // again.
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
    framework::TFilter::showEvent(event);
}

// Linear search through criteria_. Edit1 has no criterion, so passing it throws logic_error.
const TF_Filtro_Equipamento::Criterion& TF_Filtro_Equipamento::criterionOf(QLineEdit* edit) const {
    for (const Criterion& c : criteria_)
        if (c.edit == edit) return c;
    throw std::logic_error("not a criterion's code");
}

// Enables each criterion field again with a white base.
void TF_Filtro_Equipamento::unlockCriteria() {
    for (QLineEdit* e : {Edit4, Edit5, Edit7, Edit9, Edit11, Edit13}) {
        e->setEnabled(true);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, Qt::white);
        e->setPalette(p);
    }
}

void TF_Filtro_Equipamento::lockCriteria() {
    // The criteria an equipment brings are its own: shown, in the menu colour, but not to be changed.
    const QColor menu = QApplication::palette().color(QPalette::Window);
    for (QLineEdit* e : {Edit4, Edit5, Edit7, Edit9, Edit11, Edit13}) {
        e->setEnabled(false);
        QPalette p = e->palette();
        // All three colour groups are set so that the field keeps the menu colour whether it is
        // disabled or not.
        p.setColor(QPalette::Disabled, QPalette::Base, menu);
        p.setColor(QPalette::Active, QPalette::Base, menu);
        p.setColor(QPalette::Inactive, QPalette::Base, menu);
        e->setPalette(p);
    }
}

// Looks up the equipment by its code and copies its condition, descriptions and six criteria codes
// into the dialog, then locks the criteria. Codes are written with setText, which clears the
// modified flag.
void TF_Filtro_Equipamento::Edit1Exit() {
    auto clearAll = [this] {
        for (QLabel* l : {Label6, Label1, Label2, Label3, Label4, Label5, Label7}) l->clear();
        for (QLineEdit* e : {Edit4, Edit5, Edit7, Edit9, Edit11, Edit13}) e->clear();
        unlockCriteria();
    };
    const std::optional<qint64> equipment = codeIn(Edit1, "Equipamento");
    // A blank, unreadable or zero code clears every label and code and unlocks the criteria.
    if (!equipment || *equipment == 0) return clearAll();
    auto q = engine::openQuery(sql::kEquipmentLookup, {{"codigo", *equipment}});
    if (q->isEmpty()) {
        clearAll();
        refuse("Equipamento inexistente !", Edit1);
    }
    const QString condition = q->fieldByName("condicao")->asString();
    // Any other condition leaves the boxes as an earlier equipment set them.
    if (condition == "P") {
        // "P" checks only the first box and "T" only the second, which B_OKClick turns back into
        // the same letter.
        CheckBox1->setChecked(true);
        CheckBox2->setChecked(false);
    } else if (condition == "T") {
        CheckBox1->setChecked(false);
        CheckBox2->setChecked(true);
    }
    const std::pair<QLabel*, const char*> labels[] = {{Label6, "equipamento"}, {Label1, "grupo"}, {Label2, "denominacao"},
                                                      {Label3, "marca"},       {Label4, "modelo"}, {Label5, "tipo"},
                                                      {Label7, "proprietario"}};
    for (auto [label, field] : labels) label->setText(q->fieldByName(field)->asString());
    const std::pair<QLineEdit*, const char*> codes[] = {{Edit4, "codigo_grupo"}, {Edit5, "codigo_denominacao"},
                                                        {Edit7, "codigo_marca"}, {Edit9, "codigo_modelo"},
                                                        {Edit11, "codigo_tipo"}, {Edit13, "codigo_proprietario"}};
    for (auto [edit, field] : codes) edit->setText(engine::formatNumberPlain(q->fieldByName(field)->asFloat()));
    lockCriteria();
}

// Shows the description of the code just left. A blank or zero code only clears the label; an
// unknown code clears label and field before the refusal.
void TF_Filtro_Equipamento::codeExit(QLineEdit* edit) {
    const Criterion& c = criterionOf(edit);
    const std::optional<qint64> code = codeIn(edit, c.name);
    if (!code || *code == 0) {
        c.label->clear();
        return;
    }
    auto q = engine::openQuery(c.lookup, {{c.lookupParameter, *code}});
    if (q->isEmpty()) {
        c.label->clear();
        edit->clear();
        refuse(c.missingOnExit, edit);
    }
    c.label->setText(q->fieldByName("DESCRICAO")->asString());
}

void TF_Filtro_Equipamento::search(QLineEdit* edit) {
    // searchInto returns false when the search is cancelled. Otherwise the field is checked as if
    // the user had left it, so an equipment chosen this way also fills the criteria.
    if (!searchInto(edit, edit == Edit1 ? sql::kEquipmentSearch : criterionOf(edit).search)) return; // cancelled
    edit == Edit1 ? Edit1Exit() : codeExit(edit);
}

// Label6 is then filled with the equipment's brand and model descriptions, read from
// Q_Equipamento's lookup fields.
void TF_Filtro_Equipamento::B_OKClick() {
    // Every code first: a refusal leaves the dialog open on the field and the screen's list as it was.
    std::vector<std::pair<const char*, qint64>> values;
    Label6->clear();
    if (const std::optional<qint64> equipment = codeIn(Edit1, "Equipamento")) {
        engine::Query& q = DataModulo->Q_Equipamento;
        q.close();
        q.paramByName("equipamento").setAsInteger(*equipment);
        q.open();
        if (q.isEmpty()) refuse("Equipamento Inexistente !", Edit1);
        Label6->setText(q.fieldByName("descricao_marca")->asString() + " " + q.fieldByName("descricao_modelo")->asString());
        const std::tuple<QLineEdit*, QLabel*, const char*, const char*> rows[] = {
            {Edit4, Label1, "CODIGO_GRUPO", "descricao_grupo"},
            {Edit5, Label2, "CODIGO_DENOMINACAO", "descricao_denominacao"},
            {Edit7, Label3, "CODIGO_MARCA", "descricao_marca"},
            {Edit9, Label4, "CODIGO_MODELO", "descricao_modelo"},
            {Edit11, Label5, "CODIGO_TIPO", "descricao_tipo_frota"},
            {Edit13, Label7, "CODIGO_PROPRIETARIO", "descricao_proprietario"}};
        for (auto [edit, label, code, description] : rows) {
            const engine::Field* f = q.fieldByName(code);
            // A null code leaves the field blank instead of showing 0.
            edit->setText(f->isNull() ? QString() : engine::formatNumberPlain(f->asFloat()));
            label->setText(q.fieldByName(description)->asString());
        }
        lockCriteria();
        // Filtering by equipment sends a 0 for each of the six criteria, so only the equipment
        // code limits the list.
        values = {{"equipamento", *equipment}};
        for (const Criterion& c : criteria_) values.emplace_back(c.listParameter, 0);
    } else {
        // Without an equipment each criterion is checked in criteria_ order: a blank code sends 0,
        // and any other code has to exist in its query.
        values = {{"equipamento", 0}};
        for (const Criterion& c : criteria_) {
            QLineEdit* edit = c.edit;
            c.label->clear();
            const std::optional<qint64> code = codeIn(edit, c.name);
            if (!code) {
                values.emplace_back(c.listParameter, 0);
                continue;
            }
            c.query->close();
            c.query->paramByName(c.lookupParameter).setAsInteger(*code);
            c.query->open();
            if (c.query->isEmpty()) refuse(c.missingOnOk, edit);
            c.label->setText(c.query->fieldByName("DESCRICAO")->asString());
            values.emplace_back(c.listParameter, *code);
        }
    }
    // "P" when the first box is checked, even if the second is too; "T" for the second alone; "N"
    // for neither.
    const char* condition = CheckBox1->isChecked() ? "P" : CheckBox2->isChecked() ? "T" : "N";

    engine::Query& list = screen_.Q_Equipamento;
    list.close();
    // Sets "equipamento", the six list parameters and "condicao" before the screen's list reopens.
    for (auto [parameter, code] : values) list.paramByName(parameter).setAsInteger(code);
    list.paramByName("condicao").setAsString(condition);
    list.open();
    screen_.B_Desmontar->setEnabled(false);
    framework::TFilter::B_OKClick();
}

} // namespace movement
