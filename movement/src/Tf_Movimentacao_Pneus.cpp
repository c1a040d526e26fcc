#include "movement/Tf_Movimentacao_Pneus.hpp"

#include "movement/AxleDiagram.hpp"
#include "movement/Tf_Conta_Corrente_Pneu.hpp"
#include "movement/TF_Filtro_Equipamento.hpp"
#include "movement/TF_Filtro_Pneu_Disponivel.hpp"
#include "movement/Tf_Pneus_Sucateados.hpp"
#include "movement/TF_Movimentacao_Pneu_Altera_Montagem.hpp"

#include <analysis/TF_Pneus_Atender.hpp>
#include <external/TF_Manutencao_Externa.hpp>
#include <external/TF_Manutencao_Externa_Detalhe.hpp>
#include <external/TF_Pneus_Manutencao_Externa.hpp>
#include <history/TF_Consulta_Ficha_Historica_Pneu.hpp>
#include <register/TF_Pneu.hpp>

#include <engine/connection.hpp>
#include <engine/oneoff.hpp>

#include "ui_Tf_Movimentacao_Pneus.h"

#include <framework/dialogs.hpp>
#include <framework/preferences.hpp>
#include <operations/axles.hpp>
#include <operations/routines.hpp>
#include <operations/sql/movement.hpp>
#include <framework/guard.hpp>

#include <QApplication>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QToolBar>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolButton>

namespace movement {

namespace sql = operations::sql;

namespace {

// Watches a grid for the events its rule runs on: entering it, moving between columns, keys going down or up,
// mouse buttons going down or up.
class GridWatch : public QObject {
public:
    GridWatch(framework::TwwDBGrid* grid, std::function<void()> handler) : QObject(grid), grid_(grid), handler_(std::move(handler)) {
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
        follow();
    }

    // The grid's selection model is replaced when its dataset reopens: follow the new one.
    void follow() {
        QItemSelectionModel* model = grid_->selectionModel();
        if (!model || model == followed_) return;
        followed_ = model;
        // A model taking its first current cell is the grid opening, not the user moving between columns.
        connect(model, &QItemSelectionModel::currentColumnChanged, this, [this](const QModelIndex&, const QModelIndex& previous) {
            if (previous.isValid()) run();
        });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn: {
            // The window getting the focus back (from a message, from the error window) is no entering of the
            // grid: running the rule then would repeat a failure at every return, and the user could not leave.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
            QMetaObject::invokeMethod(this, [this] { run(); }, Qt::QueuedConnection);
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            // After the grid handled the event, so that the current row is the one the user moved to.
            QMetaObject::invokeMethod(this, [this] { run(); }, Qt::QueuedConnection);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void run() { framework::guarded(grid_, handler_); }
    framework::TwwDBGrid* grid_;
    std::function<void()> handler_;
    QPointer<QItemSelectionModel> followed_;
};

// Enter on a list runs its row's action, as a double click does.
class EnterOpens : public QObject {
public:
    EnterOpens(QAbstractItemView* grid, std::function<void()> action) : QObject(grid), action_(std::move(action)) {
        framework::enterActs(grid);
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        framework::guarded(static_cast<QWidget*>(watched), action_);
        return true;
    }

private:
    std::function<void()> action_;
};

// Pressing on a row of the available list and moving away drags its tire, to be let go on a wheel of the axle
// diagram.
class DragsTire : public QObject {
public:
    DragsTire(framework::TwwDBGrid* grid, engine::Query& list) : QObject(grid), grid_(grid), list_(list) {
        grid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* press = static_cast<QMouseEvent*>(event);
            from_ = press->button() == Qt::LeftButton && grid_->indexAt(press->position().toPoint()).isValid()
                        ? press->position().toPoint()
                        : QPoint(-1, -1);
            return false;
        }
        if (event->type() != QEvent::MouseMove || from_.x() < 0) return false;
        auto* move = static_cast<QMouseEvent*>(event);
        if (!(move->buttons() & Qt::LeftButton)) {
            from_ = QPoint(-1, -1);
            return false;
        }
        if ((move->position().toPoint() - from_).manhattanLength() < QApplication::startDragDistance()) return false;
        from_ = QPoint(-1, -1);
        // The row pressed is the list's current one by now.
        if (!list_.active() || list_.isEmpty()) return false;
        const QByteArray tire = list_.fieldByName("CODIGO_PNEU")->asString().toUtf8();
        auto* drag = new QDrag(grid_);
        auto* data = new QMimeData;
        data->setData(AxleDiagram::kTireFormat, tire);
        data->setText(QString::fromUtf8(tire));
        drag->setMimeData(data);
        framework::DialogService::instance().drag(*drag);
        return true;
    }

private:
    framework::TwwDBGrid* grid_;
    engine::Query& list_;
    QPoint from_{-1, -1};
};

QToolButton* toolBarButton(QToolBar* bar, const char* name, const QString& caption, const QString& hint) {
    QToolButton* b = framework::addToolButton(bar, name, caption, hint);
    b->setFixedHeight(26);
    return b;
}

} // namespace

Tf_Movimentacao_Pneus::Tf_Movimentacao_Pneus(QWidget* parent) : framework::TF_Single_Form(parent), ui_(new Ui::Tf_Movimentacao_Pneus) {
    setObjectName("F_Movimentacao_Pneus");
    auto* content = new QWidget(this);
    ui_->setupUi(content);
    setClient(content);
    setWindowTitle("Movimentação Pneus");
    setTitle("Movimentação Pneus");
    // A fleet that could only be opened to read says so before the user tries to move a tire.
    if (const engine::Connection* fleet = engine::Connection::find("data_base"); fleet && fleet->readOnly())
        setWindowTitle("Movimentação Pneus (somente leitura)");
    resize(697, 479);

    SpeedButton1 = ui_->SpeedButton1;
    SpeedButton2 = ui_->SpeedButton2;
    SpeedButton3 = ui_->SpeedButton3;
    B_Sucatear = ui_->B_Sucatear;
    B_Recapar = ui_->B_Recapar;
    b_sucateado = ui_->b_sucateado;
    B_Montar = ui_->B_Montar;
    B_Desmontar = ui_->B_Desmontar;
    B_Montar->hide();
    B_Desmontar->hide();
    wwDBGrid1 = ui_->wwDBGrid1;
    wwDBGrid2 = ui_->wwDBGrid2;
    wwDBGrid3 = ui_->wwDBGrid3;
    b_ficha = toolBarButton(ToolBar1, "b_ficha", "Fi&cha Histórica", "Exibe ficha histórica do pneu");
    b_cadastro = toolBarButton(ToolBar1, "b_cadastro", "C&adastro Pneu", {});
    b_manutencao = toolBarButton(ToolBar1, "b_manutencao", "Em &Manutenção", "Pneus em manutenção externa e o retorno deles");
    b_diagrama = toolBarButton(ToolBar1, "b_diagrama", "Dia&grama", "Mostra ou esconde o diagrama dos eixos do equipamento");
    b_atender = toolBarButton(ToolBar1, "b_atender", "Pneus a Ate&nder",
                              "Pneus e posições que pedem atenção: sulco, gêmeos, reforma, posições vazias");
    b_diagrama->setCheckable(true);
    // Shown pressed while the diagram is on: a raised tool bar button barely tells its state otherwise.
    b_diagrama->setStyleSheet("QToolButton:checked { background: palette(midlight); border: 1px solid palette(dark); }");
    DiagramaEixos = ui_->DiagramaEixos;
    // Until the user chooses, the diagram shows where the desktop leaves the mounted list room beside it.
    const QScreen* room = screen();
    const bool shown = framework::preference("movimentacao/diagrama", room && room->availableGeometry().width() >= 1024);
    b_diagrama->setChecked(shown);
    DiagramaEixos->setVisible(shown);

    // The lists; their data sources never start editing.
    for (engine::DataSource* s : {&DSQ_Equipamento, &DSQ_Pneu_Montado, &DSQ_Pneu}) s->setAutoEdit(false);
    Q_Equipamento.setSql(sql::kEquipmentList);
    Q_Pneu_Montado.setSql(sql::kMountedTires);
    Q_Pneu_Montado.addCalculatedField("SULCO_ESTIMADO", engine::FieldType::Float)->setDisplayFormat("0.0");
    Q_Pneu_Montado.onCalcFields = [this](engine::DataSet& d) { Q_Pneu_MontadoCalcFields(d); };
    Q_Pneu.setSql(sql::kAvailableTires);
    Q_Conta_Corrente.setSql(sql::kMovementRecords);
    Upd_Conta_Corrente = engine::UpdateSql{sql::kMovementInsert, sql::kMovementUpdate, {}};
    Q_Conta_Corrente.setCachedUpdates(true);
    Q_Conta_Corrente.setUpdateObject(&Upd_Conta_Corrente);

    // The tables other windows use through the screen.
    TB_Marca.setTableName("TRIVO_FRO.MARCA");
    TB_Modelo.setTableName("TRIVO_FRO.MODELO");
    TB_Equipamento.setTableName("TRIVO_FRO.EQUIPAMENTO"); // its columns are the table's, found on opening
    TB_Equipamento.addLookupField("MARCA", engine::FieldType::String, 30, &TB_Marca, "CODIGO_MARCA", "CODIGO_MARCA", "DESCRICAO")
        ->setDisplayLabel("Marca");
    TB_Equipamento.addLookupField("MODELO", engine::FieldType::String, 30, &TB_Modelo, "CODIGO_MODELO", "CODIGO_MODELO", "DESCRICAO")
        ->setDisplayLabel("Modelo");
    TB_Posicao.setTableName("TRIVO_FRO.POSICAO");
    TB_Posicao.addField("CODIGO_POSICAO", engine::FieldType::Float)->setDisplayLabel("Código");
    TB_Posicao.addField("DESCRICAO_POSICAO", engine::FieldType::String, 30)->setDisplayLabel("Posição");
    TB_Posicao.addField("SIGLA_POSICAO", engine::FieldType::String, 4)->setDisplayLabel("Sigla");
    TB_Posicao.addField("NR_EIXO", engine::FieldType::Float)->setVisible(false);

    wwDBGrid1->setDataSet(&Q_Equipamento, {{"codigo_equipamento", "Cód.", 5, {}, true},
                                           {"Equipamento", "Equipamento", 15, {}, true},
                                           {"Marca", "Marca", 11, {}, true},
                                           {"Modelo", "Modelo", 12, {}, true}});
    wwDBGrid2->setDataSet(&Q_Pneu_Montado, {{"POSICAO", "Posição", 20, {}, true},
                                            {"CODIGO_PNEU", "Cód. Pneu", 9, {}, true},
                                            {"DESCRICAO", "Pneu", 30, {}, true},
                                            {"NR_VIDA_ATUAL", "Vida Atual", 10, {}, true},
                                            {"KMHS_VIDA", "Km / Hs Vida", 11, "0.00", true},
                                            {"ACUMULADO", "Km / Hs Vida Útil", 16, "0.00", true},
                                            {"CODIGO_EQUIPAMENTO", {}, 0, {}, false},
                                            {"CODIGO_POSICAO", {}, 0, {}, false},
                                            {"SULCO_ESTIMADO", "Sulco Est.", 10, "0.0", true}});
    wwDBGrid3->setDataSet(&Q_Pneu, {{"CODIGO_PNEU", "Cód.", 10, {}, true},
                                    {"DESCRICAO", "Descrição", 30, {}, true},
                                    {"NR_VIDA_ATUAL", "Vida Atual", 10, {}, true},
                                    {"KMHS_VIDA", "Km / Hs Vida", 10, "0.00", true},
                                    {"ACUMULADO", "Km / Hs Vida Útil", 10, "0.00", true}});

    watchGrid(wwDBGrid1, [this] { wwDBGrid1Event(); });
    watchGrid(wwDBGrid2, [this] { wwDBGrid2Event(); });
    watchGrid(wwDBGrid3, [this] { wwDBGrid3Event(); });
    // The screen was drawn 697 pixels wide for a narrower font: where the desktop has the room, it opens as
    // wide as its lists' columns, so that the mounted list shows them all.
    if (const QScreen* desktop = screen())
        resize(std::clamp(sizeHint().width(), width(), std::max(width(), desktop->availableGeometry().width())),
               // With the axle diagram beside the mounted list, as tall as it needs where the desktop has the room.
               DiagramaEixos->isHidden() ? height()
                                         : std::clamp(sizeHint().height(), height(), std::max(height(), desktop->availableGeometry().height())));
    framework::onEvent(wwDBGrid3, &QAbstractItemView::doubleClicked, this, [this] { wwDBGrid3DblClick(); });
    framework::onEvent(wwDBGrid2, &QAbstractItemView::doubleClicked, this, [this] { wwDBGrid2DblClick(); });
    new EnterOpens(wwDBGrid2, [this] { wwDBGrid2DblClick(); });
    // The tire buttons act on the tire list the user works in: that list shows it has the focus.
    for (QWidget* grid : {static_cast<QWidget*>(wwDBGrid2), static_cast<QWidget*>(wwDBGrid3)})
        grid->setStyleSheet(QString("QTableView#%1:focus { border: 2px solid palette(highlight); }").arg(grid->objectName()));
    framework::onEvent(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    framework::onEvent(B_Sucatear, &QToolButton::clicked, this, [this] { B_SucatearClick(); });
    framework::onEvent(b_sucateado, &QToolButton::clicked, this, [this] { b_sucateadoClick(); });
    framework::onEvent(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    framework::onEvent(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    framework::onEvent(b_cadastro, &QToolButton::clicked, this, [this] { b_cadastroClick(); });
    framework::onEvent(B_Recapar, &QToolButton::clicked, this, [this] { B_RecaparClick(); });
    framework::onEvent(b_manutencao, &QToolButton::clicked, this, [this] { b_manutencaoClick(); });
    framework::onEvent(b_atender, &QToolButton::clicked, this, [this] { b_atenderClick(); });
    framework::onEvent(b_ficha, &QToolButton::clicked, this, [this] { b_fichaClick(); });

    // Each reading of the mounted list projects its tires' wear afresh.
    framework::onEvent(&Q_Pneu_Montado, &engine::DataSet::closed, this, [this] { projected_.clear(); });
    // The diagram follows the mounted list: read with it, marking the wheel of its current row.
    framework::onEvent(&Q_Pneu_Montado, &engine::DataSet::opened, this, [this] { refreshDiagram(); });
    framework::onEvent(&Q_Pneu_Montado, &engine::DataSet::scrolled, this, [this] {
        if (DiagramaEixos->isVisible() && Q_Pneu_Montado.active() && !Q_Pneu_Montado.isEmpty())
            DiagramaEixos->markPosition(Q_Pneu_Montado.fieldByName("CODIGO_POSICAO")->asInteger());
    });
    framework::onEvent(DiagramaEixos, &AxleDiagram::chosen, this, [this](int index) { wheelChosen(index); });
    framework::onEvent(DiagramaEixos, &AxleDiagram::activated, this, [this](int index) { wheelActivated(index); });
    framework::onEvent(DiagramaEixos, &AxleDiagram::menuAsked, this, [this](int index, const QPoint& at) { wheelMenu(index, at); });
    framework::onEvent(DiagramaEixos, &AxleDiagram::tireDropped, this, [this](qint64 tire, int index) { tireDroppedOnWheel(tire, index); });
    framework::enterActs(DiagramaEixos); // Enter opens the wheel's correction, as on the mounted list
    new DragsTire(wwDBGrid3, Q_Pneu);
    framework::onEvent(b_diagrama, &QToolButton::toggled, this, [this](bool on) { showDiagram(on); });
    created();
}

Tf_Movimentacao_Pneus::~Tf_Movimentacao_Pneus() { delete ui_; }

void Tf_Movimentacao_Pneus::watchGrid(framework::TwwDBGrid* grid, std::function<void()> handler) {
    auto* watch = new GridWatch(grid, std::move(handler));
    // The grid's model is rebuilt each time its dataset opens; keep following its column changes.
    connect(grid->dataSet(), &engine::DataSet::opened, watch, [watch] { watch->follow(); });
}

qint64 Tf_Movimentacao_Pneus::currentEquipment() const {
    if (!Q_Equipamento.active() || const_cast<engine::Query&>(Q_Equipamento).isEmpty()) return 0;
    return Q_Equipamento.fieldByName("codigo_equipamento")->asInteger();
}

void Tf_Movimentacao_Pneus::refreshMounted() {
    Q_Pneu_Montado.close();
    Q_Pneu_Montado.paramByName("Equipamento").setAsInteger(currentEquipment());
    Q_Pneu_Montado.open();
}

void Tf_Movimentacao_Pneus::refreshLists() {
    layouts_.forget(); // a movement may have put a tire where no vehicle of its model had been
    refreshMounted();
    Q_Pneu.close();
    Q_Pneu.open();
}

void Tf_Movimentacao_Pneus::FormActivate() {
    for (engine::Table* t : {&TB_Marca, &TB_Modelo, &TB_Posicao, &TB_Equipamento}) t->open();
    Q_Pneu.close();
    for (const char* p : {"pneu", "tipo", "marca", "medida", "categoria", "desenho", "periodo"}) Q_Pneu.paramByName(p).setAsInteger(0);
    Q_Pneu.open();
    Q_Equipamento.close();
    for (const char* p : {"equipamento", "marca", "modelo", "grupo", "denominacao", "tipo_frota", "proprietario"})
        Q_Equipamento.paramByName(p).setAsInteger(0);
    Q_Equipamento.paramByName("condicao").setAsString("N");
    Q_Equipamento.open();
    refreshMounted();
    for (QToolButton* b : {B_Sucatear, b_ficha, b_cadastro, B_Montar, B_Desmontar}) b->setEnabled(false);
}

void Tf_Movimentacao_Pneus::wwDBGrid1Event() {
    refreshMounted();
    for (QToolButton* b : {B_Sucatear, B_Montar, B_Desmontar}) b->setEnabled(false);
}

void Tf_Movimentacao_Pneus::wwDBGrid2Event() {
    const bool rows = Q_Pneu_Montado.active() && !Q_Pneu_Montado.isEmpty();
    for (QToolButton* b : {B_Sucatear, b_ficha, b_cadastro, B_Desmontar}) b->setEnabled(rows);
    B_Montar->setEnabled(false);
    Movimento.GradeAtual = 1;
}

void Tf_Movimentacao_Pneus::enableForAvailable() {
    const bool rows = Q_Pneu.active() && !Q_Pneu.isEmpty();
    for (QToolButton* b : {B_Sucatear, b_ficha, b_cadastro, B_Montar}) b->setEnabled(rows);
    B_Desmontar->setEnabled(false);
}

void Tf_Movimentacao_Pneus::listsRefreshed() {
    engine::Query& used = Movimento.GradeAtual == 1 ? Q_Pneu_Montado : Q_Pneu;
    if (used.active() && !used.isEmpty()) return;
    for (QToolButton* b : {B_Sucatear, b_ficha, b_cadastro, B_Montar, B_Desmontar}) b->setEnabled(false);
}

void Tf_Movimentacao_Pneus::wwDBGrid3Event() {
    enableForAvailable();
    Movimento.GradeAtual = 0;
}

bool Tf_Movimentacao_Pneus::openCurrentAccount() {
    // A choice made on a wheel of the diagram holds for this one showing of the account, however it ends.
    struct ReadyChoice {
        MovimentoEmCurso& movement;
        ~ReadyChoice() {
            movement.EscolhaPronta.clear();
            movement.PosicaoEscolhida = 0;
        }
    } once{Movimento};
    Tf_Conta_Corrente_Pneu window(*this, Movimento);
    framework::DialogService::instance().showModal(window);
    if (!window.closedWithOk()) return false;
    layouts_.forget();
    // "&Ok" reads both tire lists again, with their parameters unchanged.
    Q_Pneu.close();
    Q_Pneu.open();
    Q_Pneu_Montado.close();
    Q_Pneu_Montado.open();
    listsRefreshed();
    return true;
}

void Tf_Movimentacao_Pneus::SpeedButton1Click() { openCurrentAccount(); }

void Tf_Movimentacao_Pneus::wwDBGrid2DblClick() {
    // An empty list has no mounting to correct (the window would start a new, empty record).
    if (!Q_Pneu_Montado.active() || Q_Pneu_Montado.isEmpty()) return;
    const double tire = Q_Pneu_Montado.fieldByName("CODIGO_PNEU")->asFloat();
    const double equipment = Q_Pneu_Montado.fieldByName("CODIGO_EQUIPAMENTO")->asFloat();
    const double position = Q_Pneu_Montado.fieldByName("CODIGO_POSICAO")->asFloat();
    Q_Conta_Corrente.close();
    Q_Conta_Corrente.paramByName("PNEU").setAsFloat(tire);
    Q_Conta_Corrente.paramByName("EQUIPAMENTO").setAsFloat(equipment);
    Q_Conta_Corrente.paramByName("POSICAO").setAsFloat(position);
    Q_Conta_Corrente.open();
    // The query returns every movement of the tire there; the one corrected is the mounting in force.
    auto inForce = engine::openQuery(sql::kMountingInForce, {{"pneu", tire}, {"equipamento", equipment}, {"posicao", position}});
    if (inForce->isEmpty() || !Q_Conta_Corrente.locate("SEQUENCIAL", {inForce->fields().front()->asFloat()})) {
        // A tire recorded on the position without a mounting there (data that came from elsewhere).
        framework::DialogService::instance().messageDialog(
            QString("O pneu %1 não tem montagem registrada nesta posição: não há movimentação para alterar.")
                .arg(static_cast<qint64>(tire)),
            framework::MessageKind::Information, {framework::mrOk});
        return;
    }
    {
        TF_Movimentacao_Pneu_Altera_Montagem window(*this);
        window.AlteraRegistro(&Q_Conta_Corrente);
    }
    Q_Conta_Corrente.cancelUpdates();
    refreshLists();
    listsRefreshed();
}

void Tf_Movimentacao_Pneus::SpeedButton2Click() {
    {
        TF_Filtro_Equipamento filter(*this);
        framework::DialogService::instance().showModal(filter);
    }
    // The mounted list follows whatever equipment row is current now.
    refreshMounted();
    listsRefreshed();
}

void Tf_Movimentacao_Pneus::SpeedButton3Click() {
    TF_Filtro_Pneu_Disponivel filter(*this);
    framework::DialogService::instance().showModal(filter);
}

void Tf_Movimentacao_Pneus::b_sucateadoClick() {
    {
        Tf_Pneus_Sucateados window(this);
        framework::DialogService::instance().showModal(window);
    }
    refreshLists();
    listsRefreshed();
}

void Tf_Movimentacao_Pneus::wwDBGrid3DblClick() {
    if (Q_Pneu.active() && !Q_Pneu.isEmpty()) openCurrentAccount();
    Movimento.GradeAtual = 0;
}

qint64 Tf_Movimentacao_Pneus::selectedTire() {
    engine::Query& list = Movimento.GradeAtual == 1 ? Q_Pneu_Montado : Q_Pneu;
    if (!list.active() || list.isEmpty()) return 0;
    return list.fieldByName("CODIGO_PNEU")->asInteger();
}

void Tf_Movimentacao_Pneus::b_cadastroClick() {
    const qint64 tire = selectedTire();
    if (tire == 0) return; // no tire to show: the card would open on an empty record
    registry::TF_Pneu window(this);
    window.TB_Pneu.setFilter(QString("(codigo_pneu = %1)").arg(tire));
    window.TB_Pneu.setFiltered(true);
    for (QWidget* w : std::initializer_list<QWidget*>{window.B_Add, window.B_Upd, window.B_Del, window.B_Grava, window.B_Altera,
                                                      window.B_Novo, window.B_Exclui, window.B_Print, window.DB_Navigator,
                                                      window.wwDBLookupComboDlg6, window.wwDBLookupComboDlg1,
                                                      window.wwDBLookupComboDlg2, window.wwDBLookupComboDlg3,
                                                      window.wwDBLookupComboDlg4})
        w->setEnabled(false);
    framework::DialogService::instance().showModal(window);
}

void Tf_Movimentacao_Pneus::b_fichaClick() {
    const qint64 tire = selectedTire();
    if (tire == 0) return;
    history::TF_Consulta_Ficha_Historica_Pneu card(this, tire);
    for (QToolButton* b : {card.b_detalhe, card.b_imprime, card.b_grafico}) b->setEnabled(false);
    framework::DialogService::instance().showModal(card);
}

void Tf_Movimentacao_Pneus::B_RecaparClick() {
    {
        external::TF_Manutencao_Externa holder(this);
        if (!holder.ready()) return; // the failure was shown; the screen stays as it was
        engine::Query& dispatch = holder.Qinsere_manutencao_externa;
        dispatch.insert();
        dispatch.fieldByName("DATA")->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        // The grid the user worked in last keeps the focus: the screen's buttons take none.
        QWidget* worked = focusWidget();
        engine::Query* list = worked == wwDBGrid2 || worked == DiagramaEixos ? &Q_Pneu_Montado : worked == wwDBGrid3 ? &Q_Pneu : nullptr;
        if (list && list->active() && !list->isEmpty())
            dispatch.fieldByName("CODIGO_PNEU")->setValue(list->fieldByName("CODIGO_PNEU")->value());
        holder.detalhe()->setDataSet(&dispatch);
        holder.detalhe()->move(frameGeometry().center() - holder.detalhe()->rect().center()); // over the screen
        framework::DialogService::instance().showModal(*holder.detalhe());
    }
    Q_Pneu_Montado.close();
    Q_Pneu_Montado.open();
    Q_Pneu.close();
    Q_Pneu.open();
    listsRefreshed();
}

void Tf_Movimentacao_Pneus::b_manutencaoClick(qint64 dispatch) {
    {
        external::TF_Pneus_Manutencao_Externa list(this);
        if (dispatch != 0) list.Q_Remessas_Abertas.locate("SEQUENCIAL_MANUTENCAO_EXTERNA", {dispatch});
        framework::DialogService::instance().showModal(list);
    }
    refreshLists();
    listsRefreshed();
}

void Tf_Movimentacao_Pneus::b_atenderClick() {
    // The list only reads; what the user chose there is shown here once it is closed.
    std::optional<operations::Finding> chosen;
    {
        analysis::TF_Pneus_Atender list(this);
        list.onGoTo = [&chosen, &list](const operations::Finding& finding) {
            chosen = finding;
            list.close();
        };
        framework::DialogService::instance().showModal(list);
    }
    if (chosen) goToFinding(*chosen);
}

void Tf_Movimentacao_Pneus::goToFinding(const operations::Finding& finding) {
    if (finding.kind == 'c') {
        b_manutencaoClick(finding.dispatch);
        return;
    }
    if (currentEquipment() != finding.equipment && !Q_Equipamento.locate("codigo_equipamento", {finding.equipment})) {
        framework::DialogService::instance().messageDialog(
            QString("O equipamento %1 não está na lista de equipamentos. Confira o filtro de equipamentos.")
                .arg(finding.plate.isEmpty() ? QString::number(finding.equipment) : finding.plate),
            framework::MessageKind::Information, {framework::mrOk});
        return;
    }
    wwDBGrid1Event(); // the equipment's mounted list, as moving to its row does
    if (finding.tire != 0) chooseMountedTire(finding.tire);
    else if (DiagramaEixos->isVisible()) DiagramaEixos->markPosition(finding.position);
    wwDBGrid2->setFocus();
}

void Tf_Movimentacao_Pneus::B_SucatearClick() {
    engine::Query& list = Movimento.GradeAtual == 0 ? Q_Pneu : Q_Pneu_Montado;
    if (!list.active() || list.isEmpty()) {
        // A scrapping of "tire 0" would be a movement for no tire.
        framework::DialogService::instance().messageDialog("Não há pneu selecionado para sucatear.",
                                                           framework::MessageKind::Error, {framework::mrOk});
        return;
    }
    Movimento.TipoDesmontagem = "S";
    Movimento.TipoMovimento = "D";
    if (Movimento.GradeAtual == 0) {
        Movimento.CodigoEquipamento = currentEquipment();
        Movimento.CodigoPosicao = TB_Posicao.active() && !TB_Posicao.isEmpty() ? TB_Posicao.fieldByName("CODIGO_POSICAO")->asInteger() : 0;
        Movimento.CodigoPneu = Q_Pneu.active() && !Q_Pneu.isEmpty() ? Q_Pneu.fieldByName("CODIGO_PNEU")->asInteger() : 0;
    } else {
        Movimento.CodigoEquipamento = Q_Pneu_Montado.fieldByName("CODIGO_EQUIPAMENTO")->asInteger();
        Movimento.CodigoPosicao = Q_Pneu_Montado.fieldByName("CODIGO_POSICAO")->asInteger();
        Movimento.CodigoPneu = Q_Pneu_Montado.fieldByName("CODIGO_PNEU")->asInteger();
    }
    Movimento.Confirmado = 0;
    try {
        openCurrentAccount();
    } catch (...) {
        Movimento.TipoDesmontagem.clear();
        Movimento.TipoMovimento.clear();
        throw;
    }
    if (Movimento.Confirmado == 1) {
        refreshLists();
        listsRefreshed();
    }
    Movimento.TipoDesmontagem.clear();
    Movimento.TipoMovimento.clear();
}

void Tf_Movimentacao_Pneus::refreshDiagram() {
    if (!DiagramaEixos->isVisibleTo(this)) return; // hidden: nothing is read for it
    std::vector<operations::VehicleWheel> wheels = layouts_.wheels(currentEquipment());
    std::map<qint64, operations::TireWear> wear;
    for (const operations::VehicleWheel& w : wheels)
        if (w.tire != 0)
            if (const auto& projected = projection(w.tire)) wear.emplace(w.tire, *projected);
    DiagramaEixos->setWheels(std::move(wheels), std::move(wear));
    if (Q_Pneu_Montado.active() && !Q_Pneu_Montado.isEmpty())
        DiagramaEixos->markPosition(Q_Pneu_Montado.fieldByName("CODIGO_POSICAO")->asInteger());
}

void Tf_Movimentacao_Pneus::showDiagram(bool shown) {
    framework::setPreference("movimentacao/diagrama", shown);
    DiagramaEixos->setVisible(shown);
    if (!shown) return;
    // Shown again: the window widens by the diagram where the desktop has the room, rather than squeezing the
    // mounted list.
    if (const QScreen* desktop = screen(); desktop && !isMaximized() && !isFullScreen())
        resize(std::min(width() + DiagramaEixos->sizeHint().width(), std::max(width(), desktop->availableGeometry().width())), height());
    refreshDiagram();
}

const std::optional<operations::TireWear>& Tf_Movimentacao_Pneus::projection(qint64 tire) {
    if (auto known = projected_.find(tire); known != projected_.end()) return known->second;
    // One moment for the whole list: the server's clock read once, not once for each tire.
    if (projected_.empty()) wear_.setNow(operations::DataServidor());
    return projected_.emplace(tire, wear_.tire(tire)).first->second;
}

void Tf_Movimentacao_Pneus::Q_Pneu_MontadoCalcFields(engine::DataSet& d) {
    const auto& wear = projection(d.fieldByName("CODIGO_PNEU")->asInteger());
    if (wear && wear->estimate) d.fieldByName("SULCO_ESTIMADO")->setValue(*wear->estimate);
}

bool Tf_Movimentacao_Pneus::chooseMountedTire(qint64 tire) {
    if (!Q_Pneu_Montado.active() || Q_Pneu_Montado.isEmpty()) return false;
    if (Q_Pneu_Montado.fieldByName("CODIGO_PNEU")->asInteger() != tire && !Q_Pneu_Montado.locate("CODIGO_PNEU", {tire}))
        return false;
    wwDBGrid2Event(); // the tire buttons act on the mounted list, as if the user had moved in it
    return true;
}

void Tf_Movimentacao_Pneus::wheelChosen(int index) {
    const auto& wheels = DiagramaEixos->wheels();
    if (index < 0 || index >= static_cast<int>(wheels.size())) return;
    if (const qint64 tire = wheels[static_cast<size_t>(index)].tire; tire != 0) chooseMountedTire(tire);
}

void Tf_Movimentacao_Pneus::wheelActivated(int index) {
    const auto& wheels = DiagramaEixos->wheels();
    if (index < 0 || index >= static_cast<int>(wheels.size())) return;
    const qint64 tire = wheels[static_cast<size_t>(index)].tire;
    if (tire == 0) mountSelectedOn(index); // the keyboard's way to what a drop does
    else if (chooseMountedTire(tire)) wwDBGrid2DblClick();
}

void Tf_Movimentacao_Pneus::mountSelectedOn(int index) {
    if (!Q_Pneu.active() || Q_Pneu.isEmpty()) {
        framework::DialogService::instance().messageDialog("Não há pneu disponível selecionado para montar.",
                                                           framework::MessageKind::Error, {framework::mrOk});
        return;
    }
    tireDroppedOnWheel(Q_Pneu.fieldByName("CODIGO_PNEU")->asInteger(), index);
}

void Tf_Movimentacao_Pneus::wheelMenu(int index, const QPoint& at) {
    const auto& wheels = DiagramaEixos->wheels();
    if (index < 0 || index >= static_cast<int>(wheels.size())) return;
    const qint64 tire = wheels[static_cast<size_t>(index)].tire;
    if (tire == 0) {
        // An empty wheel takes the tire selected in the available list.
        QMenu menu(this);
        QAction* mount = menu.addAction("&Montar aqui o pneu disponível selecionado");
        mount->setEnabled(Q_Pneu.active() && !Q_Pneu.isEmpty());
        if (framework::DialogService::instance().popupMenu(menu, at) == mount) mountSelectedOn(index);
        return;
    }
    if (!chooseMountedTire(tire)) return;
    QMenu menu(this);
    QAction* dismount = menu.addAction("&Desmontar");
    QAction* scrap = menu.addAction("&Sucatear");
    QAction* card = menu.addAction("Ficha &Histórica");
    QAction* chosen = framework::DialogService::instance().popupMenu(menu, at);
    if (chosen == dismount) {
        Movimento.EscolhaPronta = "D";
        openCurrentAccount();
    } else if (chosen == scrap) {
        B_SucatearClick();
    } else if (chosen == card) {
        b_fichaClick();
    }
}

void Tf_Movimentacao_Pneus::tireDroppedOnWheel(qint64 tire, int index) {
    const auto& wheels = DiagramaEixos->wheels();
    if (index < 0 || index >= static_cast<int>(wheels.size()) || currentEquipment() == 0) return;
    const qint64 position = wheels[static_cast<size_t>(index)].position;
    // Checked on the fleet as it is now, not as the drawing was read: another workstation may have moved a tire.
    if (engine::returnsRow(sql::kOccupiedPosition, {{"posicao", position}, {"equipamento", currentEquipment()}})) {
        framework::DialogService::instance().messageDialog("Já existe pneu para a posição desejada", framework::MessageKind::Error,
                                                           {framework::mrOk});
        return;
    }
    // The tire dragged is the available list's current row; the list may have been read again meanwhile.
    const bool current = Q_Pneu.active() && !Q_Pneu.isEmpty() && Q_Pneu.fieldByName("CODIGO_PNEU")->asInteger() == tire;
    if (!current && !(Q_Pneu.active() && Q_Pneu.locate("CODIGO_PNEU", {tire}))) {
        framework::DialogService::instance().messageDialog(QString("O pneu %1 não está mais disponível para montagem.").arg(tire),
                                                           framework::MessageKind::Error, {framework::mrOk});
        return;
    }
    Movimento.GradeAtual = 0;
    Movimento.EscolhaPronta = "M";
    Movimento.PosicaoEscolhida = position;
    openCurrentAccount();
}

} // namespace movement
