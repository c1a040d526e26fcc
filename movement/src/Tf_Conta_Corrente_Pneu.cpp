/*
 * A dialog has a tire movement (mounting, dismounting or scrapping) typed into a local record,
 * TB_Conta_Corrente_Pneu, and stores it through operations::storeMovement. The shared
 * MovimentoEmCurso brings in the kind, equipment, position and tire, plus a ready choice and a
 * chosen position, and carries Confirmado back out. Two check boxes pick mounting or dismounting.
 * Each choice discards any record under way, checks the screen's selection, fills the movement and
 * calls startMovement, which opens the code tables and inserts a record pre-filled with equipment,
 * position and tire. Scrapping (kind "D", dismounting type "S") hides the choice and starts its
 * record on activation. "&Ok" stores only a modified record, while Cancela and closing the window
 * cancel without writing.
 */
#include "movement/Tf_Conta_Corrente_Pneu.hpp"

#include "movement/TF_Posicao_Movimentacao_Pneus.hpp"
#include "movement/Tf_Movimentacao_Pneus.hpp"

#include "ui_Tf_Conta_Corrente_Pneu.h"

#include <engine/oneoff.hpp>
#include <framework/dialogs.hpp>
#include <framework/entryforms.hpp>
#include <framework/guard.hpp>
#include <operations/movement.hpp>
#include <operations/routines.hpp>
#include <operations/sql/movement.hpp>

#include <QCheckBox>
#include <QCloseEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <utility>

namespace movement {

namespace sql = operations::sql;

namespace {

// Sets up a code table with a Float key and a DESCRICAO string of the given width (30 unless
// stated).
void codeTable(engine::Table& t, const char* table, const char* code, int size = 30) {
    t.setTableName(table);
    t.addField(code, engine::FieldType::Float);
    t.addField("DESCRICAO", engine::FieldType::String, size);
}

// Shows the message as an error and then aborts silently, so the caller never continues past it.
[[noreturn]] void refuse(const QString& message) {
    framework::DialogService::instance().messageDialog(message, framework::MessageKind::Error, {framework::mrOk});
    framework::abortSilently();
}

} // namespace

// Declares every table and field of the dialog, binds the controls and links the movement record
// to its code tables through lookup fields.
Tf_Conta_Corrente_Pneu::Tf_Conta_Corrente_Pneu(Tf_Movimentacao_Pneus& screen, MovimentoEmCurso& movimento)
    : framework::TF_Single_Form(&screen), screen_(screen), movimento_(movimento), ui_(new Ui::Tf_Conta_Corrente_Pneu) {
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

    // The close button becomes "&Ok": B_SairClick stores the movement before closing.
    B_Sair->setText("&Ok");
    B_Sair->setToolTip("Cancelar e efetuar a movimentação");
    SpeedButton1 = framework::addToolButton(ToolBar1, "SpeedButton1", "&Cancela", "Cancelar e não fazer a movimentação");
    framework::onEvent(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    framework::onEvent(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    framework::onEvent(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });

    // The datasets.
    codeTable(TB_Causa, "TRIVO_FRO.CAUSA_RETIRADA_PNEU", "CODIGO_CAUSA");
    codeTable(TB_Motivo, "TRIVO_FRO.MOTIVO_RETIRADA_PNEU", "CODIGO_MOTIVO");
    // Scrap reasons get a 50-character description; the other code tables use 30.
    codeTable(TB_Sucateamento, "TRIVO_FRO.SUCATEAMENTO_PNEU", "CODIGO_SUCATEAMENTO", 50);
    codeTable(TB_Marca_Pneu, "TRIVO_FRO.MARCA_PNEU", "CODIGO_MARCA");
    codeTable(TB_Medida, "TRIVO_FRO.MEDIDA", "CODIGO_MEDIDA");
    codeTable(TB_Tipo_Pneu, "TRIVO_FRO.TIPO_PNEU", "CODIGO_TIPO");
    TB_Localizacao.setTableName("TRIVO_FRO.LOCALIZACAO");
    TB_Pneu.setTableName("TRIVO_FRO.PNEU");
    // The tire table has no stored description. onCalcFields builds one from the brand, size and
    // type tables, and the PNEU lookup field below shows it.
    TB_Pneu.addCalculatedField("DESCRICAO", engine::FieldType::String, 50);
    TB_Pneu.onCalcFields = [this](engine::DataSet& d) {
        // Brand, size and type, each trimmed, joined by blanks; empty when any is missing.
        const QVariant brand = TB_Marca_Pneu.lookup("CODIGO_MARCA", {d.fieldByName("CODIGO_MARCA")->asInteger()}, "DESCRICAO");
        const QVariant size = TB_Medida.lookup("CODIGO_MEDIDA", {d.fieldByName("CODIGO_MEDIDA")->asInteger()}, "DESCRICAO");
        const QVariant type = TB_Tipo_Pneu.lookup("CODIGO_TIPO", {d.fieldByName("CODIGO_TIPO")->asInteger()}, "DESCRICAO");
        if (brand.isValid() && size.isValid() && type.isValid())
            d.fieldByName("DESCRICAO")->setValue(brand.toString().trimmed() + " " + size.toString().trimmed() + " " +
                                                 type.toString().trimmed());
    };

    // The movement record: where what the user types is kept until the movement is stored.
    TB_Conta_Corrente_Pneu.setTableName("TRIVO_FRO.CONTA_CORRENTE_PNEU");
    // The local record is indexed by sequence, date and movement type.
    TB_Conta_Corrente_Pneu.setIndexFieldNames("SEQUENCIAL;DATA_MOVIMENTO;TIPO_MOVIMENTO");
    auto& t = TB_Conta_Corrente_Pneu;
    using engine::FieldType;
    t.addField("SEQUENCIAL", FieldType::Float);
    for (const char* code : {"CODIGO_CAUSA", "CODIGO_MOTIVO", "CODIGO_EQUIPAMENTO", "CODIGO_POSICAO", "CODIGO_PNEU",
                             "CODIGO_LOCALIZACAO", "CODIGO_SERVICO"})
        t.addField(code, FieldType::Float);
    t.addField("DATA_MOVIMENTO", FieldType::DateTime);
    for (const char* depth : {"SULCO_MONTAGEM", "SULCO_DESMONTAGEM"}) {
        engine::Field* f = t.addField(depth, FieldType::Float);
        // Tread depths show and edit with two decimals.
        f->setDisplayFormat("0.00");
        f->setEditFormat("0.00");
    }
    for (const char* km : {"KMHS_MONTAGEM", "KMHS_DESMONTAGEM"}) {
        engine::Field* f = t.addField(km, FieldType::Float);
        // Readings show and edit as whole numbers of up to 14 digits.
        f->setDisplayFormat("#############0");
        f->setEditFormat("#############0");
    }
    t.addField("TIPO_MOVIMENTO", FieldType::String, 1);
    t.addField("OBSERVACAO", FieldType::Memo, 500);
    // Lookup fields show names for the codes. Equipment and position names come from the screen's
    // own tables; the rest come from this dialog's tables.
    t.addLookupField("MARCA_EQUIPAMENTO", FieldType::String, 30, &screen.TB_Equipamento, "CODIGO_EQUIPAMENTO", "CODIGO_EQUIPAMENTO", "MARCA");
    t.addLookupField("MODELO_EQUIPAMENTO", FieldType::String, 30, &screen.TB_Equipamento, "CODIGO_EQUIPAMENTO", "CODIGO_EQUIPAMENTO", "MODELO");
    t.addLookupField("POSICAO", FieldType::String, 30, &screen.TB_Posicao, "CODIGO_POSICAO", "CODIGO_POSICAO", "DESCRICAO_POSICAO");
    t.addLookupField("PNEU", FieldType::String, 30, &TB_Pneu, "CODIGO_PNEU", "CODIGO_PNEU", "DESCRICAO");
    t.addLookupField("CAUSA", FieldType::String, 30, &TB_Causa, "CODIGO_CAUSA", "CODIGO_CAUSA", "DESCRICAO");
    t.addLookupField("MOTIVO", FieldType::String, 30, &TB_Motivo, "CODIGO_MOTIVO", "CODIGO_MOTIVO", "DESCRICAO");
    // The scrap reason is stored in CODIGO_SERVICO and matched against CODIGO_SUCATEAMENTO in its
    // table.
    t.addLookupField("SUCATEAMENTO", FieldType::String, 30, &TB_Sucateamento, "CODIGO_SERVICO", "CODIGO_SUCATEAMENTO", "DESCRICAO");
    t.addLookupField("LOCALIZACAO", FieldType::String, 30, &TB_Localizacao, "CODIGO_LOCALIZACAO", "CODIGO_LOCALIZACAO", "DESCRICAO");
    // Each new record starts dated with the server's date and time.
    t.afterInsert = [](engine::DataSet& d) { d.fieldByName("DATA_MOVIMENTO")->setValue(operations::DataServidor()); };
    // With auto-edit on, typing into a bound control puts the record into editing.
    DS_Conta_Corrente_Pneu.setAutoEdit(true);
    bindControls();
    created();
}

Tf_Conta_Corrente_Pneu::~Tf_Conta_Corrente_Pneu() { delete ui_; }

// Binds every control to the movement record. Most fields have two controls, and both edit the
// same field, so a value typed in one shows in the other.
void Tf_Conta_Corrente_Pneu::bindControls() {
    Ui::Tf_Conta_Corrente_Pneu& u = *ui_;
    const std::pair<framework::DBEdit*, const char*> edits[] = {
        {u.DBEdit4, "CODIGO_EQUIPAMENTO"}, {u.wwDBEdit2, "MARCA_EQUIPAMENTO"}, {u.wwDBEdit1, "MODELO_EQUIPAMENTO"},
        {u.DBEdit5, "CODIGO_POSICAO"},     {u.wwDBEdit3, "POSICAO"},           {u.DBEdit6, "CODIGO_PNEU"},
        {u.wwDBEdit4, "PNEU"},             {u.DBEDIT7, "DATA_MOVIMENTO"},      {u.DBEdit2, "CODIGO_CAUSA"},
        {u.DBEdit3, "CODIGO_MOTIVO"},      {u.DBEdit1, "CODIGO_SERVICO"},      {u.DBEdit9, "SULCO_MONTAGEM"},
        {u.DBEdit10, "SULCO_DESMONTAGEM"}, {u.DBEdit12, "KMHS_MONTAGEM"},      {u.DBEdit13, "KMHS_DESMONTAGEM"},
        {u.DBEdit8, "CODIGO_EQUIPAMENTO"}, {u.wwDBEdit5, "MARCA_EQUIPAMENTO"}, {u.wwDBEdit6, "MODELO_EQUIPAMENTO"},
        {u.DBEdit14, "CODIGO_POSICAO"},    {u.wwDBEdit7, "POSICAO"},           {u.DBEdit15, "CODIGO_PNEU"},
        {u.wwDBEdit8, "PNEU"},             {u.MorvinDBDateTimeEdit1, "DATA_MOVIMENTO"}, {u.DBEdit16, "CODIGO_MOTIVO"},
        {u.DBEdit18, "CODIGO_CAUSA"},      {u.DBEdit17, "CODIGO_SERVICO"},     {u.DBEdit19, "SULCO_MONTAGEM"},
        {u.DBEdit20, "SULCO_DESMONTAGEM"}, {u.DBEdit21, "OBSERVACAO"},         {u.DBEdit23, "KMHS_DESMONTAGEM"},
        {u.DBEdit22, "KMHS_MONTAGEM"}};
    for (auto [edit, field] : edits) {
        edit->setDataSource(&DS_Conta_Corrente_Pneu);
        edit->setDataField(field);
    }
    // Equipment, position and tire, in both their code and name controls, come from the movement
    // and are never typed.
    for (QWidget* w : {static_cast<QWidget*>(u.DBEdit4), static_cast<QWidget*>(u.wwDBEdit2), static_cast<QWidget*>(u.wwDBEdit1),
                       static_cast<QWidget*>(u.DBEdit5), static_cast<QWidget*>(u.wwDBEdit3), static_cast<QWidget*>(u.DBEdit6),
                       static_cast<QWidget*>(u.wwDBEdit4), static_cast<QWidget*>(u.DBEdit8), static_cast<QWidget*>(u.wwDBEdit5),
                       static_cast<QWidget*>(u.wwDBEdit6), static_cast<QWidget*>(u.DBEdit14), static_cast<QWidget*>(u.wwDBEdit7),
                       static_cast<QWidget*>(u.DBEdit15), static_cast<QWidget*>(u.wwDBEdit8)})
        w->setEnabled(false); // always disabled
    u.mObservacao->setDataSource(&DS_Conta_Corrente_Pneu);
    u.mObservacao->setDataField("OBSERVACAO");
    // The memo is limited to the 500 characters of its OBSERVACAO field.
    u.mObservacao->setMaxLength(500);
    // Each of cause, motive and scrap reason has two combos, both listing DESCRICAO from its code
    // table.
    const std::tuple<framework::DBLookupComboBox*, const char*, engine::Table*, const char*> lists[] = {
        {u.DBLookupComboBox1, "CODIGO_CAUSA", &TB_Causa, "CODIGO_CAUSA"},
        {u.DBLookupComboBox2, "CODIGO_MOTIVO", &TB_Motivo, "CODIGO_MOTIVO"},
        {u.DBLookupComboBox3, "CODIGO_SERVICO", &TB_Sucateamento, "CODIGO_SUCATEAMENTO"},
        {u.DBLookupComboBox4, "CODIGO_MOTIVO", &TB_Motivo, "CODIGO_MOTIVO"},
        {u.DBLookupComboBox5, "CODIGO_CAUSA", &TB_Causa, "CODIGO_CAUSA"},
        {u.DBLookupComboBox6, "CODIGO_SERVICO", &TB_Sucateamento, "CODIGO_SUCATEAMENTO"}};
    for (auto [combo, field, table, key] : lists) {
        combo->setDataSource(&DS_Conta_Corrente_Pneu);
        combo->setDataField(field);
        combo->setListSource(table, key, "DESCRICAO");
    }
    // A cause entered (leaving its code or closing its list) becomes the scrapping reason.
    for (framework::DBEdit* cause : {u.DBEdit2, u.DBEdit18})
        connect(cause, &framework::DBEdit::exited, this, [this] { causeEntered(); });
    for (framework::DBLookupComboBox* cause : {u.DBLookupComboBox1, u.DBLookupComboBox5})
        connect(cause, &framework::DBLookupComboBox::closedUp, this, [this] { causeEntered(); });
}

// True only for a dismounting of type "S", which is stored as a scrapping.
bool Tf_Conta_Corrente_Pneu::scrapping() const {
    return movimento_.TipoMovimento == "D" && movimento_.TipoDesmontagem == "S";
}

// Greys out controls and gives them the window's background.
void Tf_Conta_Corrente_Pneu::disable(std::initializer_list<QWidget*> controls) {
    for (QWidget* w : controls) {
        w->setEnabled(false);
        w->setStyleSheet("background: palette(window);"); // takes its parent's colour: it looks read-only
    }
}

// In scrapping mode it hides the mounting/dismounting choice and the second page, and renames the
// first page. Every mode opens on the first page.
void Tf_Conta_Corrente_Pneu::FormShow() {
    framework::TF_Single_Form::FormShow();
    if (scrapping()) {
        CheckBox1->setChecked(false);
        CheckBox2->setChecked(false);
        PageControl1->setTabText(0, "Sucateamento");
        PageControl1->setTabVisible(1, false);
        Panel2->hide();
        ui_->DBEDIT7->setFocus();
    }
    PageControl1->setCurrentWidget(TabSheet1);
}

void Tf_Conta_Corrente_Pneu::FormActivate() {
    // std::exchange clears EscolhaPronta as it reads it, so a ready choice is applied only once,
    // however often the dialog is activated.
    if (const QString ready = std::exchange(movimento_.EscolhaPronta, {}); !ready.isEmpty() && !scrapping()) {
        // A movement asked for on a wheel: the account opens on its choice, as if the user had ticked it.
        QCheckBox* box = ready == "M" ? CheckBox1 : CheckBox2;
        box->setChecked(true);
        ready == "M" ? CheckBox1Click() : CheckBox2Click();
        return;
    }
    // Without a ready choice, only scrapping starts a record here; the other modes wait for a
    // check box.
    if (!scrapping()) return;
    startMovement();
    ui_->DBEDIT7->setFocus();
    setTitle("Sucateamento De Pneus");
    // A scrapping records neither depths nor readings.
    disable({ui_->DBEdit10, ui_->DBEdit13, ui_->DBEdit9, ui_->DBEdit12});
}

// Opens every table the record needs and inserts a fresh movement pre-filled from
// MovimentoEmCurso.
void Tf_Conta_Corrente_Pneu::startMovement() {
    // The scrap reasons too: their list and description show what a scrapping may be stored with.
    for (engine::Table* table : {&TB_Marca_Pneu, &TB_Medida, &TB_Localizacao, &TB_Tipo_Pneu, &TB_Pneu, &TB_Causa, &TB_Motivo,
                                 &TB_Sucateamento, &TB_Conta_Corrente_Pneu})
        table->open();
    // A record already under way is discarded before the next one starts: it is never stored without its type.
    TB_Conta_Corrente_Pneu.cancel();
    TB_Conta_Corrente_Pneu.insert();
    // These three come from the movement, so the caller must set them before this call.
    TB_Conta_Corrente_Pneu.fieldByName("CODIGO_EQUIPAMENTO")->setValue(movimento_.CodigoEquipamento);
    TB_Conta_Corrente_Pneu.fieldByName("CODIGO_POSICAO")->setValue(movimento_.CodigoPosicao);
    TB_Conta_Corrente_Pneu.fieldByName("CODIGO_PNEU")->setValue(movimento_.CodigoPneu);
}

// Keeps the boxes exclusive. Ticking mounting gives choice 0, and unticking it ticks dismounting
// and gives choice 1.
void Tf_Conta_Corrente_Pneu::CheckBox1Click() {
    CheckBox2->setChecked(!CheckBox1->isChecked());
    choice = CheckBox1->isChecked() ? 0 : 1;
    choice == 0 ? mountingChoice() : dismountingChoice();
}

// Mirrors CheckBox1Click: ticking dismounting gives choice 1, and unticking it gives 0 (mounting).
void Tf_Conta_Corrente_Pneu::CheckBox2Click() {
    CheckBox1->setChecked(!CheckBox2->isChecked());
    choice = CheckBox2->isChecked() ? 1 : 0;
    choice == 0 ? mountingChoice() : dismountingChoice();
}

void Tf_Conta_Corrente_Pneu::noMovement() {
    // Closed, not merely cancelled: an open table would show its first stored movement in the controls, which
    // the user could then edit and "store" as a new one.
    TB_Conta_Corrente_Pneu.cancel();
    TB_Conta_Corrente_Pneu.close();
}

// Checks the selected available tire, obtains a position (from the axle diagram or the position
// dialog) and starts a mounting record. Every failed check is refused before any record is
// inserted.
void Tf_Conta_Corrente_Pneu::mountingChoice() {
    noMovement(); // a movement started for the other choice is discarded
    PageControl1->setTabVisible(1, false);
    PageControl1->setTabVisible(0, true);
    // The kind is set before the checks, so it stays "M" even when one of them refuses.
    movimento_.TipoMovimento = "M";
    // The server would put the tire on "equipment 0", where no list shows it.
    if (screen_.currentEquipment() == 0) refuse("Não há equipamento selecionado para montar o pneu.");
    engine::Query& available = screen_.Q_Pneu;
    // The tire to mount is the current row of the screen's list of available tires.
    if (!available.active() || available.isEmpty()) refuse("Não há pneu disponível selecionado para montar.");
    const qint64 tire = available.fieldByName("CODIGO_PNEU")->asInteger();
    auto location = engine::openQuery(sql::kMountingLocation, {{"pneu", tire}});
    // A LOCAL of 1 for the tire blocks the mounting. A missing row or a null LOCAL lets it
    // through.
    if (!location->isEmpty() && !location->fieldByName("LOCAL")->isNull() && location->fieldByName("LOCAL")->asInteger() == 1) {
        framework::DialogService::instance().showMessage("Atenção este Pneu não pode ser Montado !");
        framework::abortSilently();
    }
    // std::exchange clears the diagram's position as it reads it, so it applies to this mounting
    // only.
    if (const qint64 chosen = std::exchange(movimento_.PosicaoEscolhida, 0); chosen != 0) {
        // Chosen on a wheel of the axle diagram: checked as the position dialog checks its "&Ok", on the
        // fleet as it is now.
        if (!screen_.TB_Posicao.locate("CODIGO_POSICAO", {chosen})) refuse("Posição não encontrada!");
        if (engine::returnsRow(sql::kOccupiedPosition, {{"posicao", chosen}, {"equipamento", screen_.currentEquipment()}}))
            refuse("Já existe pneu para a posição desejada");
        movimento_.Confirmado = 1;
    } else {
        // Without a position from the diagram, the user chooses one; the dialog sets Confirmado.
        TF_Posicao_Movimentacao_Pneus dialog(screen_, movimento_);
        framework::DialogService::instance().showModal(dialog);
    }
    if (movimento_.Confirmado != 1) return; // no position confirmed: no record is started
    movimento_.TipoMovimento = "M";
    movimento_.CodigoEquipamento = screen_.currentEquipment();
    // The position is TB_Posicao's current row, as left by the locate above or by the dialog.
    movimento_.CodigoPosicao = screen_.TB_Posicao.fieldByName("CODIGO_POSICAO")->asInteger();
    movimento_.CodigoPneu = tire;
    // Confirmado is cleared before the record starts and again after it, so it ends at 0 for every
    // started mounting; only storing the record sets it.
    movimento_.Confirmado = 0;
    startMovement();
    ui_->DBEDIT7->setFocus();
    // A mounting takes no cause, motive, scrap reason, dismounting depth or dismounting reading.
    disable({ui_->DBEdit1, ui_->DBLookupComboBox3, ui_->DBEdit2, ui_->DBLookupComboBox1, ui_->DBEdit3, ui_->DBLookupComboBox2,
             ui_->DBEdit10, ui_->DBEdit13});
    setTitle("Montagem De Pneus");
    movimento_.Confirmado = 0;
}

// Starts a dismounting of the tire selected in the screen's list of mounted tires, at its
// equipment and position.
void Tf_Conta_Corrente_Pneu::dismountingChoice() {
    noMovement();
    PageControl1->setTabVisible(0, false);
    PageControl1->setTabVisible(1, true);
    movimento_.TipoMovimento = "D";
    // Dismounting type "D" keeps scrapping() false, so the record is stored as a plain
    // dismounting.
    movimento_.TipoDesmontagem = "D";
    engine::Query& mounted = screen_.Q_Pneu_Montado;
    // A dismounting of "tire 0" would store a movement for no tire.
    if (!mounted.active() || mounted.isEmpty()) refuse("Não há pneu montado selecionado para desmontar.");
    // Equipment, position and tire all come from the same current row of Q_Pneu_Montado.
    movimento_.CodigoEquipamento = mounted.fieldByName("CODIGO_EQUIPAMENTO")->asInteger();
    movimento_.CodigoPosicao = mounted.fieldByName("CODIGO_POSICAO")->asInteger();
    movimento_.CodigoPneu = mounted.fieldByName("CODIGO_PNEU")->asInteger();
    startMovement();
    PageControl1->setCurrentWidget(TabSheet2);
    ui_->MorvinDBDateTimeEdit1->setFocus();
    setTitle("Desmontagem De Pneus");
    // A dismounting takes no scrap reason, mounting depth or mounting reading.
    disable({ui_->DBEdit17, ui_->DBLookupComboBox6, ui_->DBEdit19, ui_->DBEdit22});
    movimento_.Confirmado = 1;
}

// Copies the cause into CODIGO_SERVICO, the scrap-reason field. It does nothing unless the record
// is being edited or inserted.
void Tf_Conta_Corrente_Pneu::causeEntered() {
    if (TB_Conta_Corrente_Pneu.state() != engine::DataSetState::Edit && TB_Conta_Corrente_Pneu.state() != engine::DataSetState::Insert)
        return;
    TB_Conta_Corrente_Pneu.fieldByName("CODIGO_SERVICO")->setValue(TB_Conta_Corrente_Pneu.fieldByName("CODIGO_CAUSA")->value());
}

// Builds an operations::Movement from the record and stores it. A refusal shows its message and
// aborts with the record as typed.
void Tf_Conta_Corrente_Pneu::storeMovement() {
    engine::Table& t = TB_Conta_Corrente_Pneu;
    // Evaluated before storing, so Confirmado below follows the kind of movement that was stored.
    const bool dismount = movimento_.TipoMovimento == "D" && movimento_.TipoDesmontagem == "D";
    auto field = [&t](const char* name) { return t.fieldByName(name); };
    operations::Movement m;
    // "M" is a mounting. "D" with "S" is a scrapping; "D" with "D" falls through to a dismounting.
    m.kind = movimento_.TipoMovimento == "M" ? operations::Movement::Kind::Mounting
             : scrapping()                    ? operations::Movement::Kind::Scrapping
                                              : operations::Movement::Kind::Dismounting;
    m.tire = field("CODIGO_PNEU")->asInteger();
    m.equipment = field("CODIGO_EQUIPAMENTO")->asInteger();
    m.position = field("CODIGO_POSICAO")->asInteger();
    m.date = field("DATA_MOVIMENTO")->asDateTime();
    m.cause = field("CODIGO_CAUSA")->asOptionalFloat();
    m.motive = field("CODIGO_MOTIVO")->asOptionalFloat();
    // The scrap reason is read from CODIGO_SERVICO, where causeEntered copies the cause.
    m.scrapReason = field("CODIGO_SERVICO")->asOptionalFloat();
    m.depthAtMounting = field("SULCO_MONTAGEM")->asOptionalFloat();
    m.depthAtDismounting = field("SULCO_DESMONTAGEM")->asOptionalFloat();
    m.readingAtMounting = field("KMHS_MONTAGEM")->asOptionalFloat();
    m.readingAtDismounting = field("KMHS_DESMONTAGEM")->asOptionalFloat();
    m.remark = field("OBSERVACAO")->asString();
    try {
        operations::storeMovement(m);
    } catch (const operations::Refusal& refusal) {
        // Nothing was written: the record stays as typed, with the focus on what to correct.
        framework::DialogService::instance().messageDialog(refusal.message(), framework::MessageKind::Error, {framework::mrOk});
        if (refusal.column() == "CODIGO_SERVICO") ui_->DBEdit1->setFocus();
        framework::abortSilently();
    }
    // Stored: the record the user typed is done with. A failure above leaves it as typed for another "&Ok".
    TB_Conta_Corrente_Pneu.cancel();
    // After a dismounting, Confirmado is 0; after a mounting or a scrapping, it is 1.
    movimento_.Confirmado = dismount ? 0 : 1;
}

// Stores the movement if the record was changed, or discards it with Confirmado at 0, and then
// closes.
void Tf_Conta_Corrente_Pneu::B_SairClick() {
    // Focus leaves the controls first, so the focused control's exit handling, such as
    // causeEntered, reaches the record before it is read.
    framework::takeFocusFromControls(this);
    engine::Table& t = TB_Conta_Corrente_Pneu;
    t.fieldByName("TIPO_MOVIMENTO")->setValue(movimento_.TipoMovimento); // fails when no movement was started
    // An unmodified record is not stored: it is cancelled and nothing is written.
    if (t.modified()) {
        storeMovement();
    } else {
        t.cancel();
        movimento_.Confirmado = 0;
    }
    // Set only on this path, which marks the close as made by "&Ok".
    closedWithOk_ = true;
    framework::TF_Single_Form::B_SairClick();
}

// Discards the record and closes with Confirmado at 0, so the caller sees no movement.
void Tf_Conta_Corrente_Pneu::SpeedButton1Click() {
    TB_Conta_Corrente_Pneu.cancel();
    movimento_.Confirmado = 0;
    close();
}

void Tf_Conta_Corrente_Pneu::closeEvent(QCloseEvent* event) {
    // Closing discards a record under way, without any write.
    TB_Conta_Corrente_Pneu.cancel();
    // After the cancel, the close goes on as a normal dialog close.
    QDialog::closeEvent(event);
}

} // namespace movement
