/*
 * Holds the tire register window. The constructor declares the fields of the tire table, of its
 * lives table (the detail of each tire, linked by `CODIGO_PNEU`), and of five code/description
 * tables. It then binds the form's edits, search buttons, radio group and lives grid to them, and
 * ties the tire table's scroll and state events to `showWear`. `FormCreate` opens the tables once
 * their fields exist. `showWear` asks `WearModel` for the current tire's wear and fills the
 * "Desgaste" labels through `wearTexts`, remembering the tire in `wearShown_`.
 * `TB_Vida_PneuCalcFields` fills each life row's supplier and situation from the server.
 */
#include "register/TF_Pneu.hpp"

#include "ui_TF_Pneu.h"

#include <engine/oneoff.hpp>
#include <framework/guard.hpp>
#include <operations/routines.hpp>
#include <operations/sql/register.hpp>
#include <operations/weartexts.hpp>

#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

namespace registry {

namespace sql = operations::sql;

TF_Pneu::TF_Pneu(QWidget* parent) : framework::TF_Entry_Form(parent), ui_(new Ui::TF_Pneu) {
    setObjectName("F_Pneu");
    setWindowTitle("Pneus");
    L_Titulo->setCaption("Pneus");
    auto* content = new QWidget(this);
    ui_->setupUi(content);
    setClient(content);
    resize(900, 560); // the fields and a readable part of the lives grid; the grid scrolls for the rest

    // The public pointers alias the widgets built by `setupUi`. They must be set before the loops
    // below, which dereference them.
    DBEdit1 = ui_->DBEdit1;
    DBEdit3 = ui_->DBEdit3;
    DBEdit4 = ui_->DBEdit4;
    DBEdit5 = ui_->DBEdit5;
    DBEdit6 = ui_->DBEdit6;
    DBEdit7 = ui_->DBEdit7;
    DBEdit8 = ui_->DBEdit8;
    DBEdit9 = ui_->DBEdit9;
    DBEdit10 = ui_->DBEdit10;
    DBEdit11 = ui_->DBEdit11;
    DBEdit12 = ui_->DBEdit12;
    DBEdit13 = ui_->DBEdit13;
    DBEdit15 = ui_->DBEdit15;
    DBEdit16 = ui_->DBEdit16;
    DBEdit17 = ui_->DBEdit17;
    DBEdit18 = ui_->DBEdit18;
    wwDBLookupComboDlg1 = ui_->wwDBLookupComboDlg1;
    wwDBLookupComboDlg2 = ui_->wwDBLookupComboDlg2;
    wwDBLookupComboDlg3 = ui_->wwDBLookupComboDlg3;
    wwDBLookupComboDlg4 = ui_->wwDBLookupComboDlg4;
    wwDBLookupComboDlg6 = ui_->wwDBLookupComboDlg6;
    DBRadioGroup1 = ui_->DBRadioGroup1;
    wwDBGrid1 = ui_->wwDBGrid1;
    B_Add = ui_->B_Add;
    B_Upd = ui_->B_Upd;
    B_Del = ui_->B_Del;
    GB_Desgaste = ui_->GB_Desgaste;
    L_Sulco_Estimado = ui_->L_Sulco_Estimado;
    L_Taxa = ui_->L_Taxa;
    L_Fonte = ui_->L_Fonte;
    L_Ate_Limite = ui_->L_Ate_Limite;
    L_Remocao_Prevista = ui_->L_Remocao_Prevista;

    // Every source leaves editing to the record buttons: typing into a control changes nothing by itself.
    for (engine::DataSource* s : {&DS_Pneus, &DS_Vida_Pneu, &DS_Categoria, &DS_Tipo, &DS_Medida, &DS_Marca_Pneu, &DS_Localizacao})
        s->setAutoEdit(false);

    // Each of the five code tables gets the same two fields: a numeric code labelled "Código" and
    // a 30-character `DESCRICAO` labelled with the table's own name.
    struct Lookup {
        engine::Table& table;
        const char* name;
        const char* code;
        const char* label;
    };
    for (const Lookup& l : {Lookup{TB_Categoria, "TRIVO_FRO.CATEGORIA", "CODIGO_CATEGORIA", "Categoria"},
                            Lookup{TB_Tipo, "TRIVO_FRO.TIPO_PNEU", "CODIGO_TIPO", "Tipo Pneu"},
                            Lookup{TB_Medida, "TRIVO_FRO.MEDIDA", "CODIGO_MEDIDA", "Medida"},
                            Lookup{TB_Marca_Pneu, "TRIVO_FRO.MARCA_PNEU", "CODIGO_MARCA", "Marca"},
                            Lookup{TB_Localizacao, "TRIVO_FRO.LOCALIZACAO", "CODIGO_LOCALIZACAO", "Localização"}}) {
        l.table.setTableName(l.name);
        l.table.addField(l.code, engine::FieldType::Float)->setDisplayLabel("Código");
        l.table.addField("DESCRICAO", engine::FieldType::String, 30)->setDisplayLabel(l.label);
    }

    TB_Pneu.setTableName("TRIVO_FRO.PNEU");
    TB_Pneu.setIndexFieldNames("CODIGO_PNEU");
    // Adds a Float field to `TB_Pneu`; a null label leaves the field's own default label.
    auto number = [this](const char* name, const char* label) {
        engine::Field* f = TB_Pneu.addField(name, engine::FieldType::Float);
        if (label) f->setDisplayLabel(label);
    };
    number("CODIGO_PNEU", "Código");
    // Each description is a lookup field that resolves one of the tire's code fields against a
    // code table's `DESCRICAO`. `DBEdit18`, `DBEdit17`, `DBEdit16` and `DBEdit13` show these
    // descriptions beside their codes.
    TB_Pneu.addLookupField("Localizacao", engine::FieldType::String, 22, &TB_Localizacao, "CODIGO_LOCALIZACAO",
                           "CODIGO_LOCALIZACAO", "DESCRICAO")
        ->setDisplayLabel("Localização");
    TB_Pneu.addLookupField("Categoria", engine::FieldType::String, 22, &TB_Categoria, "CODIGO_CATEGORIA",
                           "CODIGO_CATEGORIA", "DESCRICAO");
    number("CODIGO_LOCALIZACAO", "Localização");
    number("CODIGO_CATEGORIA", "Categoria");
    number("CODIGO_MEDIDA", "Medida");
    number("CODIGO_TIPO", "Tipo");
    number("CODIGO_MARCA", "Marca");
    TB_Pneu.addField("NR_SERIE", engine::FieldType::String, 30)->setDisplayLabel("Número Série");
    number("NR_VIDA_ATUAL", "Vida Atual");
    number("NR_LONAS", "Número Lonas");
    number("SULCO_MINIMO", "Sulco Mínimo");
    number("PRESSAO_MINIMA", "Preção Mínima");
    number("PRESSAO_MAXIMA", "Preção Máxima");
    // A one-character situation that takes the stored values of `DBRadioGroup1`, 'N' or 'U'.
    TB_Pneu.addField("NOVO_USADO", engine::FieldType::String, 1)->setDisplayLabel("Situação");
    number("EQUIPAMENTO_MONTADO", "Equipamento Montado");
    TB_Pneu.addLookupField("Tipo", engine::FieldType::String, 22, &TB_Tipo, "CODIGO_TIPO", "CODIGO_TIPO", "DESCRICAO");
    TB_Pneu.addLookupField("Marca", engine::FieldType::String, 22, &TB_Marca_Pneu, "CODIGO_MARCA", "CODIGO_MARCA", "DESCRICAO");
    TB_Pneu.addLookupField("Medida", engine::FieldType::String, 22, &TB_Medida, "CODIGO_MEDIDA", "CODIGO_MEDIDA", "DESCRICAO");

    TB_Vida_Pneu.setTableName("TRIVO_FRO.PNEUS_VIDAS");
    TB_Vida_Pneu.setIndexFieldNames("CODIGO_PNEU");
    // The lives follow the current tire, matched by `CODIGO_PNEU` on both sides.
    TB_Vida_Pneu.setMaster(&TB_Pneu, "CODIGO_PNEU", "CODIGO_PNEU");
    // `situacao` and `Fornecedor` are not read from the table; `TB_Vida_PneuCalcFields` fills them
    // for each row.
    TB_Vida_Pneu.addCalculatedField("situacao", engine::FieldType::String, 10)->setDisplayLabel("Situação");
    TB_Vida_Pneu.addField("NR_VIDA", engine::FieldType::Float)->setDisplayLabel("No. Vida");
    TB_Vida_Pneu.addField("KMHS_ACUMULADO", engine::FieldType::Float)->setDisplayLabel("Km / Hs Acumulado");
    TB_Vida_Pneu.addField("DATA_AQUIS_RECONS", engine::FieldType::DateTime)->setDisplayLabel("Data Aq / Rec");
    TB_Vida_Pneu.addField("VR_AQUIS_RECONS", engine::FieldType::Float)->setDisplayLabel("Valor Aq / Rec");
    TB_Vida_Pneu.addField("SULCO_MAXIMO", engine::FieldType::Float)->setDisplayLabel("Sulco Máximo");
    TB_Vida_Pneu.addCalculatedField("Fornecedor", engine::FieldType::String, 40);
    TB_Vida_Pneu.addField("OBSERVACAO", engine::FieldType::String, 100)->setDisplayLabel("Observação");
    // These fields are hidden from display but still loaded, because the calculation reads
    // `CODIGO_FORNECEDOR` and `CODIGO_PNEU` from every row.
    for (const char* hidden : {"CODIGO_PNEU", "CODIGO_SERVICO", "CODIGO_FORNECEDOR", "CODIGO_BORRACHA", "CODIGO_DESENHO"})
        TB_Vida_Pneu.addField(hidden, engine::FieldType::Float)->setVisible(false);
    TB_Vida_Pneu.onCalcFields = [this](engine::DataSet& d) { TB_Vida_PneuCalcFields(d); };

    struct Bound {
        framework::DBEdit* edit;
        const char* field;
    };
    // The code edits and the lookup-description edits are all bound to the tire source.
    for (const Bound& b : {Bound{DBEdit1, "CODIGO_PNEU"}, Bound{DBEdit3, "CODIGO_CATEGORIA"}, Bound{DBEdit18, "Categoria"},
                           Bound{DBEdit4, "CODIGO_MEDIDA"}, Bound{DBEdit17, "Medida"}, Bound{DBEdit5, "CODIGO_TIPO"},
                           Bound{DBEdit16, "Tipo"}, Bound{DBEdit6, "CODIGO_MARCA"}, Bound{DBEdit13, "Marca"},
                           Bound{DBEdit7, "NR_SERIE"}, Bound{DBEdit8, "NR_VIDA_ATUAL"}, Bound{DBEdit9, "NR_LONAS"},
                           Bound{DBEdit11, "PRESSAO_MINIMA"}, Bound{DBEdit10, "SULCO_MINIMO"},
                           Bound{DBEdit12, "PRESSAO_MAXIMA"}, Bound{DBEdit15, "EQUIPAMENTO_MONTADO"}}) {
        b.edit->setDataSource(&DS_Pneus);
        b.edit->setDataField(b.field);
    }
    // The edits hold the codes; of each lookup only its button shows.
    struct Search {
        framework::wwDBLookupComboDlg* dlg;
        engine::Table* table;
        const char* code;
        const char* hint;
    };
    // `wwDBLookupComboDlg6` searches tires themselves, so it gets no table and no `setLookup`.
    // Each of the other four lists its code table by code and description.
    for (const Search& s : {Search{wwDBLookupComboDlg1, &TB_Marca_Pneu, "CODIGO_MARCA", "Pesquisa Marca"},
                            Search{wwDBLookupComboDlg2, &TB_Tipo, "CODIGO_TIPO", "Pesquisa Tipo"},
                            Search{wwDBLookupComboDlg3, &TB_Medida, "CODIGO_MEDIDA", "Pesquisa Medida"},
                            Search{wwDBLookupComboDlg4, &TB_Categoria, "CODIGO_CATEGORIA", "Pesquisa Categoria"},
                            Search{wwDBLookupComboDlg6, nullptr, "CODIGO_PNEU", "Pesquisa Pneu"}}) {
        s.dlg->edit->hide();
        s.dlg->button->setToolTip(s.hint);
        // With no focus, clicking a search button does not take the focus from the edit being
        // typed in, and Tab passes over it.
        s.dlg->button->setFocusPolicy(Qt::NoFocus);
        s.dlg->setDataSource(&DS_Pneus);
        s.dlg->setDataField(s.code);
        if (s.table) s.dlg->setLookup(s.table, s.code, {{s.code, "Código", 8, {}, true}, {"DESCRICAO", "Descrição", 30, {}, true}});
    }
    // Labels and stored values pair up by position: "Novo" stores 'N' and "Usado" stores 'U'.
    DBRadioGroup1->setItems({"Novo", "Usado"}, {"N", "U"});
    DBRadioGroup1->setDataSource(&DS_Pneus);
    DBRadioGroup1->setDataField("NOVO_USADO");

    // The grid's columns follow the fields declared above, including the two calculated ones.
    wwDBGrid1->setDataSet(&TB_Vida_Pneu, {{"situacao", "Situação", 10, {}, true},
                                          {"NR_VIDA", "No. Vida", 8, {}, true},
                                          {"KMHS_ACUMULADO", "Km / Hs Acumulado", 16, {}, true},
                                          {"DATA_AQUIS_RECONS", "Data Aq / Rec", 12, {}, true},
                                          {"VR_AQUIS_RECONS", "Valor Aq / Rec", 12, {}, true},
                                          {"SULCO_MAXIMO", "Sulco Máximo", 11, {}, true},
                                          {"Fornecedor", "Fornecedor", 40, {}, true},
                                          {"OBSERVACAO", "Observação", 36, {}, true}});
    // "Desgaste" follows the current tire; a record saved (its pull point changed) is read again.
    framework::onEvent(&TB_Pneu, &engine::DataSet::scrolled, this, [this] { showWear(); });
    // Returning to Browse, after a post or a cancel, forces a reread even for the same tire. Other
    // state changes refresh only when the tire changes: entering Insert, for example, makes the
    // tire 0 and clears the labels.
    framework::onEvent(&TB_Pneu, &engine::DataSet::stateChanged, this,
                       [this] { showWear(TB_Pneu.state() == engine::DataSetState::Browse); });
    created();
}

// Closes the lives table before the tire table it follows, then the code tables, and then frees
// the generated interface.
TF_Pneu::~TF_Pneu() {
    for (engine::Table* t : {&TB_Vida_Pneu, &TB_Pneu, &TB_Categoria, &TB_Marca_Pneu, &TB_Tipo, &TB_Medida, &TB_Localizacao})
        t->close();
    delete ui_;
}

void TF_Pneu::FormCreate() {
    TF_Entry_Form::FormCreate();
    // The tables are opened here, after the constructor has declared their fields. The lives table
    // opens last, after its master `TB_Pneu`.
    for (engine::Table* t : {&TB_Pneu, &TB_Categoria, &TB_Marca_Pneu, &TB_Tipo, &TB_Medida, &TB_Localizacao, &TB_Vida_Pneu})
        t->open();
    setDataSource(&DS_Pneus);
    setFirstControl(DBEdit1);
    // The three record buttons are enabled only when the tire table holds at least one row.
    const bool rows = !TB_Pneu.isEmpty();
    for (QToolButton* b : {B_Add, B_Upd, B_Del}) b->setEnabled(rows);
    // The four code searches start disabled; only the tire search is enabled.
    for (framework::wwDBLookupComboDlg* d : {wwDBLookupComboDlg1, wwDBLookupComboDlg2, wwDBLookupComboDlg3, wwDBLookupComboDlg4})
        d->setEnabled(false);
    wwDBLookupComboDlg6->setEnabled(true);
}

void TF_Pneu::showWear(bool again) {
    // A row being inserted counts as no tire, as do a closed or empty table.
    const bool record = TB_Pneu.active() && !TB_Pneu.isEmpty() && TB_Pneu.state() != engine::DataSetState::Insert;
    const qint64 tire = record ? TB_Pneu.fieldByName("CODIGO_PNEU")->asInteger() : 0;
    // `wearShown_` starts at -1, so the first call always fills the labels, even for tire 0.
    if (tire == wearShown_ && !again) return;
    wearShown_ = tire;
    // Tire 0 is passed with no wear. When `wear_.tire` itself returns none, `wearTexts` marks the
    // tire as not mounted.
    const operations::WearTexts t = operations::wearTexts(tire, tire != 0 ? wear_.tire(tire) : std::nullopt);
    L_Sulco_Estimado->setText(t.estimate);
    L_Taxa->setText(t.rate);
    L_Fonte->setText(t.source);
    // The caption above the distance left switches between km and hours with the tire's unit.
    ui_->Label19->setText(t.leftCaption);
    L_Ate_Limite->setText(t.left);
    L_Remocao_Prevista->setText(t.removal);
}

void TF_Pneu::TB_Vida_PneuCalcFields(engine::DataSet& d) {
    // This runs one server query per row each time the row's fields are calculated.
    const auto supplier = engine::openQuery(sql::kSupplierName, {{"fornecedor", d.fieldByName("CODIGO_FORNECEDOR")->asInteger()}});
    // With no supplier found, `Fornecedor` is left unset.
    if (!supplier->isEmpty()) d.fieldByName("Fornecedor")->setValue(supplier->fieldByName("DESCRICAO")->value());
    const QString situation = operations::SituacaoVida(d.fieldByName("CODIGO_PNEU")->asInteger(), d.fieldByName("NR_VIDA")->asInteger());
    // An empty situation leaves `situacao` unset.
    if (!situation.isEmpty()) d.fieldByName("situacao")->setValue(situation);
}

} // namespace registry
