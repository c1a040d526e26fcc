/*
 * Records one tire movement (a mounting, a dismounting or a scrapping) as a row of
 * TRIVO_FRO.CONTA_CORRENTE_PNEU for the movement screen the form is built with. It shares state
 * with that screen through its TipoMovimento, TipoDesmontagem, Codigo* and Confirmado members. The
 * constructor defines the code tables and the movement table with its lookup and calculated
 * fields, then binds the controls. A scrapping starts from FormActivate, while a mounting or
 * dismounting starts from the two check boxes; each checks the screen's selection and calls
 * startMovement to insert a prefilled record. "&Ok" runs checkMovement and storeMovement, which
 * writes the row and any tire update or delete in one transaction, then reloads the screen's
 * lists; cancelling or closing discards the record.
 */
#include "movement/contacorrente.hpp"

#include "movement/movimentacao.hpp"
#include "movement/posicao.hpp"

#include "ui_Tf_Conta_Corrente_Pneu.h"

#include <engine/connection.hpp>
#include <framework/dialogs.hpp>
#include <operations/sql/movement.hpp>
#include <framework/entryforms.hpp>
#include <framework/guard.hpp>
#include <operations/routines.hpp>

#include <QCheckBox>
#include <QCloseEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace movement {

namespace sql = operations::sql;

namespace {

// Gives a lookup table its name, a Float code field and a String DESCRICAO of size characters (30
// unless given; the scrap reasons get 50).
void codeTable(engine::Table& t, const char* table, const char* code, int size = 30) {
    t.setTableName(table);
    t.addField(code, engine::FieldType::Float);
    t.addField("DESCRICAO", engine::FieldType::String, size);
}

// The location setting a dismounting or scrapping needs; refused, with nothing written, when it is missing.
qint64 configLocation(const char* statement, const char* column) {
    engine::Query q;
    q.setDatabaseName("Data_Base");
    q.setSql(statement);
    q.open();
    // An empty result and a null first column both count as missing. column only names the setting
    // in the message, as ESTOQUE_PNEU or SUCATA_PNEU from the callers.
    if (q.isEmpty() || q.fields().front()->isNull()) {
        framework::DialogService::instance().messageDialog(
            QString("Falta a configuração de %1 em TRIVO_FRO.CONFIG: a movimentação não foi gravada.").arg(column),
            framework::MessageKind::Error, {framework::mrOk});
        framework::abortSilently();
    }
    return q.fields().front()->asInteger();
}

// Refuses a movement with a message, writing nothing; the focus goes back to the field to correct.
[[noreturn]] void refuse(const QString& message, QWidget* field = nullptr) {
    framework::DialogService::instance().messageDialog(message, framework::MessageKind::Error, {framework::mrOk});
    if (field) field->setFocus();
    framework::abortSilently();
}

// True when the statement, with its "codigo" parameter bound to code, returns at least one row;
// every statement passed here must declare that parameter.
bool exists(const char* statement, qint64 code) {
    engine::Query q;
    q.setDatabaseName("Data_Base");
    q.setSql(statement);
    q.paramByName("codigo").setAsInteger(code);
    q.open();
    return !q.isEmpty();
}

} // namespace

Tf_Conta_Corrente_Pneu::Tf_Conta_Corrente_Pneu(Tf_Movimentacao_Pneus* screen)
    : framework::TF_Single_Form(screen), screen_(screen), ui_(new Ui::Tf_Conta_Corrente_Pneu) {
    setObjectName("F_Conta_Corrente_Pneu");
    setWindowTitle("Conta Corrente Pneu");
    setTitle("Conta Corrente Pneu ");
    auto* content = new QWidget(this);
    ui_->setupUi(content);
    setClient(content);
    resize(660, 560); // room for the longest scrap reason beside its code
    Panel2 = ui_->Panel2;
    CheckBox1 = ui_->CheckBox1;
    CheckBox2 = ui_->CheckBox2;
    PageControl1 = ui_->PageControl1;
    TabSheet1 = ui_->TabSheet1;
    TabSheet2 = ui_->TabSheet2;

    // The inherited exit button becomes "&Ok" and is what stores the movement (B_SairClick).
    // SpeedButton1 is the way out without writing.
    B_Sair->setText("&Ok");
    B_Sair->setToolTip("Cancelar e efetuar a movimentação");
    SpeedButton1 = framework::addToolButton(ToolBar1, "SpeedButton1", "&Cancela", "Cancelar e não fazer a movimentação");
    framework::onEvent(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    // The two check boxes act as a pair: each click sets the other to the opposite state and
    // starts a mounting or a dismounting.
    framework::onEvent(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    framework::onEvent(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });

    // The datasets.
    codeTable(TB_Causa, "TRIVO_FRO.CAUSA_RETIRADA_PNEU", "CODIGO_CAUSA");
    codeTable(TB_Motivo, "TRIVO_FRO.MOTIVO_RETIRADA_PNEU", "CODIGO_MOTIVO");
    codeTable(TB_Sucateamento, "TRIVO_FRO.SUCATEAMENTO_PNEU", "CODIGO_SUCATEAMENTO", 50);
    codeTable(TB_Marca_Pneu, "TRIVO_FRO.MARCA_PNEU", "CODIGO_MARCA");
    codeTable(TB_Medida, "TRIVO_FRO.MEDIDA", "CODIGO_MEDIDA");
    codeTable(TB_Tipo_Pneu, "TRIVO_FRO.TIPO_PNEU", "CODIGO_TIPO");
    TB_Localizacao.setTableName("TRIVO_FRO.LOCALIZACAO");
    TB_Pneu.setTableName("TRIVO_FRO.PNEU");
    // DESCRICAO on the tire table is calculated, not stored; it is what the movement's PNEU lookup
    // shows.
    TB_Pneu.addCalculatedField("DESCRICAO", engine::FieldType::String, 50);
    TB_Pneu.onCalcFields = [this](engine::DataSet& d) {
        // Brand, size and type, each trimmed, joined by blanks; empty when any is missing.
        const QVariant brand = TB_Marca_Pneu.lookup("CODIGO_MARCA", {d.fieldByName("CODIGO_MARCA")->asInteger()}, "DESCRICAO");
        const QVariant size = TB_Medida.lookup("CODIGO_MEDIDA", {d.fieldByName("CODIGO_MEDIDA")->asInteger()}, "DESCRICAO");
        const QVariant type = TB_Tipo_Pneu.lookup("CODIGO_TIPO", {d.fieldByName("CODIGO_TIPO")->asInteger()}, "DESCRICAO");
        // Example: brand "Marca X ", size " 275/80" and type "Liso" give "Marca X 275/80 Liso".
        // When any of the three lookups gives no value, DESCRICAO is left unset.
        if (brand.isValid() && size.isValid() && type.isValid())
            d.fieldByName("DESCRICAO")->setValue(brand.toString().trimmed() + " " + size.toString().trimmed() + " " +
                                                 type.toString().trimmed());
    };

    TB_Conta_Corrente_Pneu.setTableName("TRIVO_FRO.CONTA_CORRENTE_PNEU");
    // Rows are ordered by sequence, then by date, then by movement type.
    TB_Conta_Corrente_Pneu.setIndexFieldNames("SEQUENCIAL;DATA_MOVIMENTO;TIPO_MOVIMENTO");
    auto& t = TB_Conta_Corrente_Pneu;
    using engine::FieldType;
    t.addField("SEQUENCIAL", FieldType::Float);
    for (const char* code : {"CODIGO_CAUSA", "CODIGO_MOTIVO", "CODIGO_EQUIPAMENTO", "CODIGO_POSICAO", "CODIGO_PNEU",
                             "CODIGO_LOCALIZACAO", "CODIGO_SERVICO"})
        t.addField(code, FieldType::Float);
    t.addField("DATA_MOVIMENTO", FieldType::DateTime);
    // Depths show and edit with two decimals (8 shows as 8.00). Km/hours show as whole numbers
    // with no thousands separator (123456 shows as 123456).
    for (const char* depth : {"SULCO_MONTAGEM", "SULCO_DESMONTAGEM"}) {
        engine::Field* f = t.addField(depth, FieldType::Float);
        f->setDisplayFormat("0.00");
        f->setEditFormat("0.00");
    }
    for (const char* km : {"KMHS_MONTAGEM", "KMHS_DESMONTAGEM"}) {
        engine::Field* f = t.addField(km, FieldType::Float);
        f->setDisplayFormat("#############0");
        f->setEditFormat("#############0");
    }
    t.addField("TIPO_MOVIMENTO", FieldType::String, 1);
    t.addField("OBSERVACAO", FieldType::Memo, 500);
    // Equipment and position names come from the screen's own tables, so they resolve only for
    // codes those tables hold.
    t.addLookupField("MARCA_EQUIPAMENTO", FieldType::String, 30, &screen->TB_Equipamento, "CODIGO_EQUIPAMENTO", "CODIGO_EQUIPAMENTO", "MARCA");
    t.addLookupField("MODELO_EQUIPAMENTO", FieldType::String, 30, &screen->TB_Equipamento, "CODIGO_EQUIPAMENTO", "CODIGO_EQUIPAMENTO", "MODELO");
    t.addLookupField("POSICAO", FieldType::String, 30, &screen->TB_Posicao, "CODIGO_POSICAO", "CODIGO_POSICAO", "DESCRICAO_POSICAO");
    t.addLookupField("PNEU", FieldType::String, 30, &TB_Pneu, "CODIGO_PNEU", "CODIGO_PNEU", "DESCRICAO");
    t.addLookupField("CAUSA", FieldType::String, 30, &TB_Causa, "CODIGO_CAUSA", "CODIGO_CAUSA", "DESCRICAO");
    t.addLookupField("MOTIVO", FieldType::String, 30, &TB_Motivo, "CODIGO_MOTIVO", "CODIGO_MOTIVO", "DESCRICAO");
    // The scrap reason is looked up through CODIGO_SERVICO, the field that holds it for a
    // scrapping. causeEntered copies the cause code into that field.
    t.addLookupField("SUCATEAMENTO", FieldType::String, 30, &TB_Sucateamento, "CODIGO_SERVICO", "CODIGO_SUCATEAMENTO", "DESCRICAO");
    t.addLookupField("LOCALIZACAO", FieldType::String, 30, &TB_Localizacao, "CODIGO_LOCALIZACAO", "CODIGO_LOCALIZACAO", "DESCRICAO");
    // Each insert stamps the date from operations::DataServidor(). This includes the reinsert in
    // storeMovement's recovery, where the kept typed date then overwrites the stamp.
    t.afterInsert = [](engine::DataSet& d) { d.fieldByName("DATA_MOVIMENTO")->setValue(operations::DataServidor()); };
    // Every movement of type "D", dismounting and scrapping alike, takes the stock location from
    // the configuration on post. A missing setting stops the post with nothing written. For a
    // scrapping, storeMovement separately moves the tire to the scrap location.
    t.beforePost = [this](engine::DataSet& d) {
        if (screen_->TipoMovimento == "D") d.fieldByName("CODIGO_LOCALIZACAO")->setValue(configLocation(sql::kStockLocation, "ESTOQUE_PNEU"));
    };
    // With auto-edit on, typing in a bound control puts the record into editing.
    DS_Conta_Corrente_Pneu.setAutoEdit(true);
    bindControls();
    created();
}

Tf_Conta_Corrente_Pneu::~Tf_Conta_Corrente_Pneu() { delete ui_; }

// Binds each control to its field by object name. Most fields are bound through two controls, so
// both sets of controls show the same record.
void Tf_Conta_Corrente_Pneu::bindControls() {
    const std::pair<const char*, const char*> edits[] = {
        {"DBEdit4", "CODIGO_EQUIPAMENTO"}, {"wwDBEdit2", "MARCA_EQUIPAMENTO"}, {"wwDBEdit1", "MODELO_EQUIPAMENTO"},
        {"DBEdit5", "CODIGO_POSICAO"},     {"wwDBEdit3", "POSICAO"},           {"DBEdit6", "CODIGO_PNEU"},
        {"wwDBEdit4", "PNEU"},             {"DBEDIT7", "DATA_MOVIMENTO"},      {"DBEdit2", "CODIGO_CAUSA"},
        {"DBEdit3", "CODIGO_MOTIVO"},      {"DBEdit1", "CODIGO_SERVICO"},      {"DBEdit9", "SULCO_MONTAGEM"},
        {"DBEdit10", "SULCO_DESMONTAGEM"}, {"DBEdit12", "KMHS_MONTAGEM"},      {"DBEdit13", "KMHS_DESMONTAGEM"},
        {"DBEdit8", "CODIGO_EQUIPAMENTO"}, {"wwDBEdit5", "MARCA_EQUIPAMENTO"}, {"wwDBEdit6", "MODELO_EQUIPAMENTO"},
        {"DBEdit14", "CODIGO_POSICAO"},    {"wwDBEdit7", "POSICAO"},           {"DBEdit15", "CODIGO_PNEU"},
        {"wwDBEdit8", "PNEU"},             {"MorvinDBDateTimeEdit1", "DATA_MOVIMENTO"}, {"DBEdit16", "CODIGO_MOTIVO"},
        {"DBEdit18", "CODIGO_CAUSA"},      {"DBEdit17", "CODIGO_SERVICO"},     {"DBEdit19", "SULCO_MONTAGEM"},
        {"DBEdit20", "SULCO_DESMONTAGEM"}, {"DBEdit21", "OBSERVACAO"},         {"DBEdit23", "KMHS_DESMONTAGEM"},
        {"DBEdit22", "KMHS_MONTAGEM"}};
    for (auto [name, field] : edits) {
        auto* e = control<framework::DBEdit>(name);
        e->setDataSource(&DS_Conta_Corrente_Pneu);
        e->setDataField(field);
    }
    // These controls hold the codes and names of the equipment, position and tire. startMovement
    // fills them from the screen, and they are not typed.
    for (const char* name : {"DBEdit4", "wwDBEdit2", "wwDBEdit1", "DBEdit5", "wwDBEdit3", "DBEdit6", "wwDBEdit4", "DBEdit8",
                             "wwDBEdit5", "wwDBEdit6", "DBEdit14", "wwDBEdit7", "DBEdit15", "wwDBEdit8"})
        control(name)->setEnabled(false); // always disabled
    auto* memo = control<framework::DBMemo>("mObservacao");
    memo->setDataSource(&DS_Conta_Corrente_Pneu);
    memo->setDataField("OBSERVACAO");
    // The limit matches the 500 characters of the OBSERVACAO field.
    memo->setMaxLength(500);
    // Each combo writes its key into the movement field and lists the table's DESCRICAO. The
    // scrap-reason combos write CODIGO_SUCATEAMENTO into CODIGO_SERVICO.
    const std::tuple<const char*, const char*, engine::Table*, const char*> lists[] = {
        {"DBLookupComboBox1", "CODIGO_CAUSA", &TB_Causa, "CODIGO_CAUSA"},
        {"DBLookupComboBox2", "CODIGO_MOTIVO", &TB_Motivo, "CODIGO_MOTIVO"},
        {"DBLookupComboBox3", "CODIGO_SERVICO", &TB_Sucateamento, "CODIGO_SUCATEAMENTO"},
        {"DBLookupComboBox4", "CODIGO_MOTIVO", &TB_Motivo, "CODIGO_MOTIVO"},
        {"DBLookupComboBox5", "CODIGO_CAUSA", &TB_Causa, "CODIGO_CAUSA"},
        {"DBLookupComboBox6", "CODIGO_SERVICO", &TB_Sucateamento, "CODIGO_SUCATEAMENTO"}};
    for (auto [name, field, table, key] : lists) {
        auto* combo = control<framework::DBLookupComboBox>(name);
        combo->setDataSource(&DS_Conta_Corrente_Pneu);
        combo->setDataField(field);
        combo->setListSource(table, key, "DESCRICAO");
    }
    // A cause entered (leaving its code or closing its list) becomes the scrapping reason.
    for (const char* name : {"DBEdit2", "DBEdit18"})
        connect(control<framework::DBEdit>(name), &framework::DBEdit::exited, this, [this] { causeEntered(); });
    for (const char* name : {"DBLookupComboBox1", "DBLookupComboBox5"})
        connect(control<framework::DBLookupComboBox>(name), &framework::DBLookupComboBox::closedUp, this, [this] { causeEntered(); });
}

// A scrapping is a dismounting whose TipoDesmontagem is "S". dismountingChoice sets that member to
// "D", so choosing dismount on this form leaves scrapping mode.
bool Tf_Conta_Corrente_Pneu::scrapping() const { return screen_->TipoMovimento == "D" && screen_->TipoDesmontagem == "S"; }

// Nothing in this file enables these controls again, so each later choice on the same form adds to
// the set that stays disabled.
void Tf_Conta_Corrente_Pneu::disable(std::initializer_list<const char*> names) {
    for (const char* n : names) {
        QWidget* w = control(n);
        w->setEnabled(false);
        w->setStyleSheet("background: palette(window);"); // takes its parent's colour: it looks read-only
    }
}

void Tf_Conta_Corrente_Pneu::FormShow() {
    framework::TF_Single_Form::FormShow();
    // For a scrapping, only the first page is shown, relabelled; both boxes are cleared and Panel2
    // is hidden.
    if (scrapping()) {
        CheckBox1->setChecked(false);
        CheckBox2->setChecked(false);
        PageControl1->setTabText(0, "Sucateamento");
        PageControl1->setTabVisible(1, false);
        Panel2->hide();
        control("DBEDIT7")->setFocus();
    }
    // This runs for every kind of movement. dismountingChoice later moves the form to TabSheet2.
    PageControl1->setCurrentWidget(TabSheet1);
}

// Only a scrapping starts its record here; the other movements start from the check boxes. Each
// activation calls startMovement, which cancels any record under way and inserts a fresh one.
void Tf_Conta_Corrente_Pneu::FormActivate() {
    if (!scrapping()) return;
    startMovement();
    control("DBEDIT7")->setFocus();
    setTitle("Sucateamento De Pneus");
    // A scrapping records no depth or km/hours, so both the mounting and the dismounting values of
    // the first set of controls are disabled.
    disable({"DBEdit10", "DBEdit13", "DBEdit9", "DBEdit12"});
}

void Tf_Conta_Corrente_Pneu::startMovement() {
    // The scrap reasons too: their list and description show what a scrapping may be stored with.
    for (engine::Table* table : {&TB_Marca_Pneu, &TB_Medida, &TB_Localizacao, &TB_Tipo_Pneu, &TB_Pneu, &TB_Causa, &TB_Motivo,
                                 &TB_Sucateamento, &TB_Conta_Corrente_Pneu})
        table->open();
    // A record already under way is discarded before the next one starts: it is never stored without its type.
    TB_Conta_Corrente_Pneu.cancel();
    TB_Conta_Corrente_Pneu.insert();
    // Equipment, position and tire come from the screen's Codigo* members, which the caller sets
    // beforehand. checkMovement later refuses any of them that is 0 or unknown.
    TB_Conta_Corrente_Pneu.fieldByName("CODIGO_EQUIPAMENTO")->setValue(screen_->CodigoEquipamento);
    TB_Conta_Corrente_Pneu.fieldByName("CODIGO_POSICAO")->setValue(screen_->CodigoPosicao);
    TB_Conta_Corrente_Pneu.fieldByName("CODIGO_PNEU")->setValue(screen_->CodigoPneu);
}

// Example: checking CheckBox1 clears CheckBox2, sets choice to 0 and starts a mounting. Unchecking
// CheckBox1 checks CheckBox2, sets choice to 1 and starts a dismounting.
void Tf_Conta_Corrente_Pneu::CheckBox1Click() {
    CheckBox2->setChecked(!CheckBox1->isChecked());
    choice = CheckBox1->isChecked() ? 0 : 1;
    choice == 0 ? mountingChoice() : dismountingChoice();
}

// This mirrors CheckBox1Click: checking CheckBox2 gives choice 1 and a dismounting.
void Tf_Conta_Corrente_Pneu::CheckBox2Click() {
    CheckBox1->setChecked(!CheckBox2->isChecked());
    choice = CheckBox2->isChecked() ? 1 : 0;
    choice == 0 ? mountingChoice() : dismountingChoice();
}

void Tf_Conta_Corrente_Pneu::mountingChoice() {
    TB_Conta_Corrente_Pneu.cancel(); // a movement started for the other choice is discarded
    PageControl1->setTabVisible(1, false);
    PageControl1->setTabVisible(0, true);
    screen_->TipoMovimento = "M";
    if (screen_->currentEquipment() == 0) {
        // The server would put the tire on "equipment 0", where no list shows it.
        framework::DialogService::instance().messageDialog("Não há equipamento selecionado para montar o pneu.",
                                                           framework::MessageKind::Error, {framework::mrOk});
        framework::abortSilently();
    }
    engine::Query& available = screen_->Q_Pneu;
    // Q_Pneu is the screen's list of available tires; its current row is the tire to mount.
    if (!available.active() || available.isEmpty()) {
        framework::DialogService::instance().messageDialog("Não há pneu disponível selecionado para montar.",
                                                           framework::MessageKind::Error, {framework::mrOk});
        framework::abortSilently();
    }
    const qint64 tire = available.fieldByName("CODIGO_PNEU")->asInteger();
    engine::Query location;
    location.setDatabaseName("Data_Base");
    location.setSql(sql::kMountingLocation);
    location.paramByName("pneu").setAsInteger(tire);
    location.open();
    // A tire for which the mounting-location query returns LOCAL 1 is refused. When the query
    // returns no row, the mounting goes on.
    if (!location.isEmpty() && location.fieldByName("LOCAL")->asInteger() == 1 && !location.fieldByName("LOCAL")->isNull()) {
        framework::DialogService::instance().showMessage("Atenção este Pneu não pode ser Montado !");
        framework::abortSilently();
    }
    {
        // The dialog lives only for this block. The chosen position is read afterwards from the
        // row left current in the screen's TB_Posicao.
        TF_Posicao_Movimentacao_Pneus dialog(screen_);
        framework::DialogService::instance().showModal(dialog);
    }
    if (screen_->Confirmado != 1) return; // no position confirmed: no record is started
    screen_->TipoMovimento = "M";
    screen_->CodigoEquipamento = screen_->currentEquipment();
    screen_->CodigoPosicao = screen_->TB_Posicao.fieldByName("CODIGO_POSICAO")->asInteger();
    screen_->CodigoPneu = tire;
    // Confirmado is reset so that a later mounting needs a fresh confirmation from the dialog.
    screen_->Confirmado = 0;
    startMovement();
    control("DBEDIT7")->setFocus();
    // A mounting records no scrap code, cause or reason and no dismounting depth or km/hours, so
    // those controls of the first set are disabled.
    disable({"DBEdit1", "DBLookupComboBox3", "DBEdit2", "DBLookupComboBox1", "DBEdit3", "DBLookupComboBox2", "DBEdit10", "DBEdit13"});
    setTitle("Montagem De Pneus");
    screen_->Confirmado = 0;
}

void Tf_Conta_Corrente_Pneu::dismountingChoice() {
    TB_Conta_Corrente_Pneu.cancel();
    PageControl1->setTabVisible(0, false);
    PageControl1->setTabVisible(1, true);
    screen_->TipoMovimento = "D";
    // TipoDesmontagem "D" marks a plain dismounting: scrapping() is false from here on, and
    // storeMovement takes the dismount branch.
    screen_->TipoDesmontagem = "D";
    engine::Query& mounted = screen_->Q_Pneu_Montado;
    if (!mounted.active() || mounted.isEmpty()) {
        // A dismounting of "tire 0" would store a movement for no tire.
        framework::DialogService::instance().messageDialog("Não há pneu montado selecionado para desmontar.",
                                                           framework::MessageKind::Error, {framework::mrOk});
        framework::abortSilently();
    }
    // Equipment, position and tire are taken from the current row of the screen's list of mounted
    // tires.
    screen_->CodigoEquipamento = mounted.fieldByName("CODIGO_EQUIPAMENTO")->asInteger();
    screen_->CodigoPosicao = mounted.fieldByName("CODIGO_POSICAO")->asInteger();
    screen_->CodigoPneu = mounted.fieldByName("CODIGO_PNEU")->asInteger();
    startMovement();
    PageControl1->setCurrentWidget(TabSheet2);
    control("MorvinDBDateTimeEdit1")->setFocus();
    setTitle("Desmontagem De Pneus");
    // A dismounting records no scrap code and no mounting depth or km/hours in the second set of
    // controls.
    disable({"DBEdit17", "DBLookupComboBox6", "DBEdit19", "DBEdit22"});
    // Here Confirmado is 1, while mountingChoice leaves it 0. After a stored dismounting,
    // storeMovement sets it back to 0.
    screen_->Confirmado = 1;
}

// Outside Edit or Insert there is no record to change, so the copy is skipped. Example: entering
// cause 4 sets CODIGO_SERVICO to 4, which replaces any scrap code already chosen and selects
// reason 4 in the combos bound to that field.
void Tf_Conta_Corrente_Pneu::causeEntered() {
    if (TB_Conta_Corrente_Pneu.state() != engine::DataSetState::Edit && TB_Conta_Corrente_Pneu.state() != engine::DataSetState::Insert)
        return;
    TB_Conta_Corrente_Pneu.fieldByName("CODIGO_SERVICO")->setValue(TB_Conta_Corrente_Pneu.fieldByName("CODIGO_CAUSA")->value());
}

void Tf_Conta_Corrente_Pneu::checkMovement() {
    engine::Table& t = TB_Conta_Corrente_Pneu;
    // Every movement names a tire, equipment and position that the fleet has: one for code 0, or for a code
    // that does not exist, would leave the tire where no list of the module shows it.
    const struct {
        const char* field;
        const char* statement;
        QString none, missing;
    } codes[] = {
        {"CODIGO_PNEU", sql::kTireExists, "Não há pneu selecionado: a movimentação não foi gravada.",
         "O pneu %1 não está cadastrado: a movimentação não foi gravada."},
        {"CODIGO_EQUIPAMENTO", sql::kEquipmentExists, "Não há equipamento selecionado: a movimentação não foi gravada.",
         "O equipamento %1 não está cadastrado: a movimentação não foi gravada."},
        {"CODIGO_POSICAO", sql::kPositionExists, "Não há posição selecionada: a movimentação não foi gravada.",
         "A posição %1 não está cadastrada: a movimentação não foi gravada."},
    };
    // The codes are checked in order (tire, then equipment, then position), and refuse stops at
    // the first failure. Example: a tire code 57 with no row gives "O pneu 57 não está cadastrado:
    // a movimentação não foi gravada."
    for (const auto& c : codes) {
        const qint64 code = t.fieldByName(c.field)->asInteger();
        if (code == 0) refuse(c.none);
        if (!exists(c.statement, code)) refuse(c.missing.arg(code));
    }
    // The scrap reason is required only for a scrapping.
    if (!scrapping()) return;
    // A scrapped tire is listed, and can be put back, only through a scrap reason of the table.
    QWidget* reasonEdit = control("DBEdit1");
    engine::Field* reason = t.fieldByName("CODIGO_SERVICO");
    // A null reason and an unknown reason are refused separately, both with the focus on DBEdit1.
    // The message shows the code as it is displayed.
    if (reason->isNull())
        refuse("Informe o código de Sucateamento: um pneu só é sucateado com um motivo de sucateamento cadastrado.", reasonEdit);
    if (!exists(sql::kScrapReasonExists, reason->asInteger()))
        refuse(QString("O código de Sucateamento %1 não é um motivo de sucateamento cadastrado: a movimentação não foi gravada.")
                   .arg(reason->displayText()),
               reasonEdit);
}

void Tf_Conta_Corrente_Pneu::storeMovement() {
    engine::Table& t = TB_Conta_Corrente_Pneu;
    const bool scrap = scrapping();
    // At most one of scrap and dismount holds, since they need "S" and "D". When neither holds, as
    // for a mounting, only the row is posted.
    const bool dismount = screen_->TipoMovimento == "D" && screen_->TipoDesmontagem == "D";
    // The checks and the settings first, so that a refusal stops everything before any write.
    checkMovement();
    qint64 scrapLocation = 0;
    if (scrap) scrapLocation = configLocation(sql::kScrapLocation, "SUCATA_PNEU");
    // The typed data values, without SEQUENCIAL, are kept so the record can be put back if the
    // writes fail.
    std::vector<std::pair<QString, QVariant>> typed;
    for (const auto& f : t.fields())
        if (f->kind() == engine::FieldKind::Data && f->name() != "SEQUENCIAL") typed.emplace_back(f->name(), f->value());

    // The movement row, the tire update and the tire-on-equipment delete are stored whole or not at all.
    engine::Connection::Transaction unit(t.connection());
    try {
        // post also runs beforePost, which can itself stop the write on a missing stock-location
        // setting.
        t.post();
        if (scrap) {
            engine::Query update;
            update.setDatabaseName("Data_Base");
            update.setSql(sql::kScrapTire);
            // The tire gets the movement's date (day only), the scrap reason from CODIGO_SERVICO
            // and the configured scrap location.
            update.paramByName("Data").setAsDate(t.fieldByName("DATA_MOVIMENTO")->asDateTime().date());
            update.paramByName("Cod_Sucateamento").setAsFloat(t.fieldByName("CODIGO_SERVICO")->asFloat());
            update.paramByName("Cod_localizacao").setAsInteger(scrapLocation);
            update.paramByName("Cod_Pneu").setAsInteger(screen_->CodigoPneu);
            update.execSql();
            // The tire's link to its equipment position is deleted by tire, equipment and
            // position.
            engine::Query remove;
            remove.setDatabaseName("Data_Base");
            remove.setSql(sql::kScrapDelete);
            remove.paramByName("Cod_Pneu").setAsInteger(screen_->CodigoPneu);
            remove.paramByName("Cod_Equipamento").setAsInteger(screen_->CodigoEquipamento);
            remove.paramByName("Cod_Posicao").setAsInteger(screen_->CodigoPosicao);
            remove.execSql();
        } else if (dismount) {
            engine::Query remove;
            remove.setDatabaseName("Data_Base");
            remove.setSql(sql::kDismountDelete);
            remove.paramByName("Codigo_Equipamento").setAsInteger(screen_->CodigoEquipamento);
            remove.paramByName("Codigo_Posicao").setAsInteger(screen_->CodigoPosicao);
            remove.paramByName("Codigo_Pneu").setAsInteger(screen_->CodigoPneu);
            remove.execSql();
        }
        unit.commit();
    } catch (...) {
        // Nothing was stored: the record goes back to the user as typed, for a correction and another "&Ok".
        if (t.state() == engine::DataSetState::Browse) {
            t.refresh();
            t.insert();
            for (const auto& [name, value] : typed) t.fieldByName(name)->setValue(value);
        }
        throw;
    }
    // This is reached only after the commit. Confirmado becomes 1 after a mounting or a scrapping
    // and 0 after a dismounting.
    screen_->Confirmado = dismount ? 0 : 1;
}

void Tf_Conta_Corrente_Pneu::B_SairClick() {
    framework::takeFocusFromControls(this);
    engine::Table& t = TB_Conta_Corrente_Pneu;
    t.fieldByName("TIPO_MOVIMENTO")->setValue(screen_->TipoMovimento); // fails when no movement was started
    // An untouched record is dropped and Confirmado is cleared.
    if (t.modified()) {
        // A refusal or a failed write leaves this method here, so the form does not close and the
        // screen's lists are not reloaded.
        storeMovement();
    } else {
        t.cancel();
        screen_->Confirmado = 0;
    }
    framework::TF_Single_Form::B_SairClick();
    // The screen's lists of available and mounted tires are reopened so the tire shows in its new
    // list; listsRefreshed is then called on the screen.
    screen_->Q_Pneu.close();
    screen_->Q_Pneu.open();
    screen_->Q_Pneu_Montado.close();
    screen_->Q_Pneu_Montado.open();
    screen_->listsRefreshed();
}

// Nothing is written: the record is cancelled and Confirmado is cleared before the form closes.
void Tf_Conta_Corrente_Pneu::SpeedButton1Click() {
    TB_Conta_Corrente_Pneu.cancel();
    screen_->Confirmado = 0;
    close();
}

void Tf_Conta_Corrente_Pneu::closeEvent(QCloseEvent* event) {
    // Closing discards a record under way, without any write.
    TB_Conta_Corrente_Pneu.cancel();
    QDialog::closeEvent(event);
}

} // namespace movement
