/*
 * Implements the tire history card. The constructor adopts the generated widgets, declares each
 * query's fields and formats, binds the queries to the grids, and ends with created. created's
 * FormCreate opens the tire list with every selection parameter 0 but the tire. Each move of the
 * list's cursor closes and reopens the four page queries on the tire under it and refreshes the
 * wear box, skipping the box when that tire is already shown. Calculated fields run queries per
 * row: the tire's situation, a life's situation, and a mounting's distance through Q_KmHs_Posicao.
 */
#include "history/TF_Consulta_Ficha_Historica_Pneu.hpp"
#include "history/TF_Detalhe_Consulta_Ficha_Historica_Pneu.hpp"

#include "ui_TF_Consulta_Ficha_Historica_Pneu.h"

#include <engine/oneoff.hpp>
#include <framework/dialogs.hpp>
#include <framework/guard.hpp>
#include <operations/sql/history.hpp>
#include <operations/routines.hpp>
#include <operations/weartexts.hpp>

#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace history {

namespace sql = operations::sql;
using engine::FieldType;
using engine::GridColumn;

namespace {

// Column alignments, in the form GridColumn takes.
constexpr int kRight = Qt::AlignRight;
constexpr int kCentre = Qt::AlignHCenter;

// A column of the given width in pixels.
GridColumn pixels(const char* field, const char* title, int width, int alignment = 0) {
    // The width in characters is set to 10 here, and widthPixels then gives the column its width.
    GridColumn c{field, title, 10, {}, true};
    c.widthPixels = width;
    c.alignment = alignment;
    return c;
}
// A column whose width was left to the grid: as wide as its title, and at least `chars` digits.
GridColumn natural(const char* field, const char* title, int chars, int alignment = 0) {
    // For example, "Km/Horas 1a. Vida" has 17 characters, so with chars 12 the column is 17
    // characters wide.
    GridColumn c{field, title, std::max(chars, static_cast<int>(QString(title).size())), {}, true};
    c.alignment = alignment;
    return c;
}

} // namespace

// Opening tire 0 shows the whole fleet.
TF_Consulta_Ficha_Historica_Pneu::TF_Consulta_Ficha_Historica_Pneu(QWidget* parent) : TF_Consulta_Ficha_Historica_Pneu(parent, 0) {}

TF_Consulta_Ficha_Historica_Pneu::TF_Consulta_Ficha_Historica_Pneu(QWidget* parent, qint64 tire)
    : framework::TF_Consult_Form(parent), ui_(new Ui::TF_Consulta_Ficha_Historica_Pneu), openingTire_(tire) {
    setObjectName("F_Consulta_Ficha_Historica_Pneu");
    setWindowTitle("Histórico dos Pneus");
    setTitle("Histórico dos Pneus");
    auto* content = new QWidget(this);
    ui_->setupUi(content);
    // The generated widgets sit on their own widget, which replaces and deletes the base's
    // placeholder client.
    setClient(content);
    resize(1100, 600); // the movements page's eight columns whole

    Label1 = ui_->Label1;
    DBGrid1 = ui_->DBGrid1;
    DBGrid2 = ui_->DBGrid2;
    DBGrid3 = ui_->DBGrid3;
    DBGrid6 = ui_->DBGrid6;
    DBGrid4 = ui_->DBGrid4;
    PageControl1 = ui_->PageControl1;
    TabSheet1 = ui_->TabSheet1;
    TabSheet5 = ui_->TabSheet5;
    TabSheet6 = ui_->TabSheet6;
    TabSheet2 = ui_->TabSheet2;
    GB_Desgaste = ui_->GB_Desgaste;
    L_Sulco_Estimado = ui_->L_Sulco_Estimado;
    L_Taxa = ui_->L_Taxa;
    L_Fonte = ui_->L_Fonte;
    L_Ate_Limite = ui_->L_Ate_Limite;
    L_Remocao_Prevista = ui_->L_Remocao_Prevista;

    b_detalhe->setText("&Detalhes Pneu");
    b_detalhe->setToolTip("Exibe detalhes");
    b_imprime->setToolTip("Imprime os dados");
    // The base's graph button is reused as the filter button, and it is made visible again here.
    b_grafico->setText("&Filtro");
    b_grafico->setToolTip("Exibe filtro ");
    framework::setToolButtonVisible(b_grafico, true);
    // The captions are longer than the base's fixed buttons.
    for (QToolButton* b : {b_detalhe, b_imprime, b_grafico}) b->setFixedWidth(std::max(b->width(), b->sizeHint().width()));
    // It is added after b_grafico with no fixed size, so it takes its caption's width.
    SpeedButton1 = framework::addToolButton(ToolBar1, "SpeedButton1", "Detalhes &Movimentos", "Exibe detalhes");
    framework::onEvent(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

    DSQ_Pneu.setAutoEdit(false);
    Q_Pneu.setSql(sql::kHistoryTires);
    Q_Pneu.addField("CODIGO_PNEU", FieldType::Float);
    Q_Pneu.addField("DESCRICAO", FieldType::String, 40);
    for (const char* distance : {"PRIMEIRO_KMHS", "KMHS_VIDA_UTIL"}) Q_Pneu.addField(distance, FieldType::Float)->setDisplayFormat("###,###,##0");
    Q_Pneu.addField("NR_VIDA_ATUAL", FieldType::Float);
    Q_Pneu.addField("KMHS_ATUAL", FieldType::Float)->setDisplayFormat("###,###,##0");
    // Filled row by row by Q_PneuCalcFields; a row whose situation query returns nothing keeps it
    // empty.
    Q_Pneu.addCalculatedField("situacao", FieldType::String, 10)->setDisplayLabel("Situação");
    Q_Pneu.onCalcFields = [this](engine::DataSet& d) { Q_PneuCalcFields(d); };
    // Every cursor move in the tire list reloads the pages and the wear box.
    Q_Pneu.afterScroll = [this](engine::DataSet&) { Q_PneuAfterScroll(); };
    // The list read again projects its tire afresh, even the one it showed.
    framework::onEvent(&Q_Pneu, &engine::DataSet::closed, this, [this] { wearShown_ = -1; });

    Q_Montagem_Desmontagem1.setSql(sql::kHistoryMountings);
    for (const char* date : {"DATA_MONTAGEM", "DATA_DESMONTAGEM", "DATA_SUCATEAMENTO"}) Q_Montagem_Desmontagem1.addField(date, FieldType::DateTime);
    for (const char* number : {"CODIGO_EQUIPAMENTO", "CODIGO_POSICAO", "CODIGO_PNEU", "KMHS_MONTAGEM", "SULCO_MONTAGEM",
                               "KMHS_DESMONTAGEM", "SULCO_DESMONTAGEM", "CODIGO_MOTIVO", "CODIGO_CAUSA"})
        Q_Montagem_Desmontagem1.addField(number, FieldType::Float);
    Q_Montagem_Desmontagem1.addField("DESCRICAO_EQUIPAMENTO", FieldType::String, 71);
    Q_Montagem_Desmontagem1.addField("DESCRICAO_MOTIVO", FieldType::String, 30);
    Q_Montagem_Desmontagem1.addField("DESCRICAO_CAUSA", FieldType::String, 30);
    Q_Montagem_Desmontagem1.addField("SIGLA_POSICAO", FieldType::String, 4);
    Q_Montagem_Desmontagem1.addField("DESCRICAO_SUCATEAMENTO", FieldType::String, 50);
    // Filled by Q_Montagem_Desmontagem1CalcFields, which runs one distance query per mounting row.
    Q_Montagem_Desmontagem1.addCalculatedField("Km_Rodados", FieldType::Float)->setDisplayFormat("###,###,##0.00");
    Q_Montagem_Desmontagem1.onCalcFields = [this](engine::DataSet& d) { Q_Montagem_Desmontagem1CalcFields(d); };
    // Runs on each open, once the fields exist, so the date format is set again whenever a tire's
    // movements are read.
    Q_Montagem_Desmontagem1.afterOpen = [](engine::DataSet& d) {
        for (const char* date : {"Data_Montagem", "Data_Desmontagem"}) d.fieldByName(date)->setDisplayFormat("dd/mm/yyyy");
    };
    DSQ_Montagem_Desmontagem1.setAutoEdit(false);

    // It has no declared fields: only the mounting rows' calculation reads it.
    Q_KmHs_Posicao.setSql(sql::kHistoryDistance);

    Q_Conserto.setSql(sql::kHistoryRepairs);
    Q_Conserto.addField("DATA_MOVIMENTO", FieldType::DateTime);
    Q_Conserto.addField("RAZAO_SOCIAL", FieldType::String, 40);
    Q_Conserto.addField("DESCRICAO", FieldType::String, 30);
    Q_Conserto.addField("CUSTO", FieldType::Float)->setDisplayFormat("###,##0.00");
    DSQ_Conserto.setAutoEdit(false);

    Q_Vida.setSql(sql::kHistoryLives);
    Q_Vida.addField("NR_VIDA", FieldType::Float);
    Q_Vida.addField("CODIGO_PNEU", FieldType::Float);
    Q_Vida.addField("DATA_AQUIS_RECONS", FieldType::DateTime);
    Q_Vida.addField("DATA_RECUSA", FieldType::DateTime);
    Q_Vida.addField("KMHS_ACUMULADO", FieldType::Float)->setDisplayFormat("###,###,##0");
    Q_Vida.addField("RAZAO_SOCIAL", FieldType::String, 40);
    Q_Vida.addField("BORRACHA", FieldType::String, 30);
    Q_Vida.addField("DESENHO", FieldType::String, 30);
    Q_Vida.addField("VR_AQUIS_RECONS", FieldType::Float)->setDisplayFormat("###,##0.00");
    Q_Vida.addField("OBSERVACAO", FieldType::String, 100);
    Q_Vida.addCalculatedField("situacao", FieldType::String, 10);
    Q_Vida.onCalcFields = [this](engine::DataSet& d) { Q_VidaCalcFields(d); };
    Q_Vida.afterOpen = [](engine::DataSet& d) {
        for (const char* date : {"DATA_AQUIS_RECONS", "DATA_RECUSA"}) d.fieldByName(date)->setDisplayFormat("dd/mm/yyyy");
    };
    DSQ_Vida.setAutoEdit(false);

    Q_Reforma.setSql(sql::kHistoryRetreads);
    DS_Reforma.setAutoEdit(false);

    // It returns a copy with the title centred and leaves everything else as given.
    auto centred = [](GridColumn c) {
        c.titleAlignment = kCentre;
        return c;
    };
    DBGrid1->setDataSet(&Q_Pneu, {centred(pixels("CODIGO_PNEU", "Pneu", 39)), centred(pixels("DESCRICAO", "Descrição", 229)),
                                  centred(natural("PRIMEIRO_KMHS", "Km/Horas 1a. Vida", 12)),
                                  centred(natural("KMHS_VIDA_UTIL", "Km/Horas Vida Útil", 12)),
                                  centred(pixels("NR_VIDA_ATUAL", "Vida Atual", 59)),
                                  centred(natural("KMHS_ATUAL", "Km/Horas Atual", 12)),
                                  centred(natural("situacao", "Situação", 10))});
    DBGrid2->setDataSet(&Q_Montagem_Desmontagem1,
                        {pixels("DATA_MONTAGEM", "Data Montagem", 83, kRight), natural("CODIGO_EQUIPAMENTO", "Cód. Equipto", 8),
                         pixels("DESCRICAO_EQUIPAMENTO", "Equipamento", 281), pixels("DATA_DESMONTAGEM", "Data Desmontagem", 99),
                         pixels("Km_Rodados", "Km Rodados", 79), pixels("SIGLA_POSICAO", "Posição", 60),
                         pixels("DESCRICAO_CAUSA", "Causa", 169), pixels("DESCRICAO_MOTIVO", "Motivo", 174)});
    DBGrid3->setDataSet(&Q_Conserto, {pixels("DATA_MOVIMENTO", "Data", 78), pixels("RAZAO_SOCIAL", "Fornecedor", 295),
                                      pixels("DESCRICAO", "Tipo", 200), pixels("CUSTO", "Custo", 81)});
    DBGrid6->setDataSet(&Q_Vida, {pixels("situacao", "Situação", 55), pixels("NR_VIDA", "No. Vida", 58),
                                  natural("DATA_AQUIS_RECONS", "Data Reconst.", 10), natural("DATA_RECUSA", "Data Recusa", 10),
                                  natural("KMHS_ACUMULADO", "Km/Horas ", 10), pixels("RAZAO_SOCIAL", "Fornecedor", 246),
                                  pixels("BORRACHA", "Borracha", 173), natural("DESENHO", "Desenho", 20),
                                  pixels("VR_AQUIS_RECONS", "Custo", 71), natural("OBSERVACAO", "Observação", 40)});
    DBGrid4->setDataSet(&Q_Reforma, {natural("DATA", "Data", 10), pixels("SEQUENCIAL_MANUTENCAO_EXTERNA", "Cód.Manutenção", 91, kRight),
                                     pixels("NUMERO_NOTA_FISCAL", "Nº Nota", 79, kRight), pixels("SERVICO", "Serviço", 193),
                                     pixels("FORNECEDOR", "Fornecedor", 225), pixels("BORRACHA", "Borracha", 141),
                                     pixels("DESENHO", "Desenho", 134), pixels("PROFUNDIDADE_SULCO", "Sulco", 94, kRight),
                                     natural("ALTURA", "Altura", 8, kRight)});
    // Tab goes from the tire list to the page tabs and on into the page shown.
    QWidget* tabs = PageControl1->findChild<QTabBar*>();
    setTabOrder(DBGrid1, tabs);
    setTabOrder(tabs, DBGrid2);
    setTabOrder(DBGrid2, DBGrid3);
    setTabOrder(DBGrid3, DBGrid6);
    setTabOrder(DBGrid6, DBGrid4);
    // The longest situation of a life shows whole.
    DBGrid6->setColumnWidth(0, std::max(DBGrid6->columnWidth(0), DBGrid6->fontMetrics().horizontalAdvance("Encerrada") + 8));
    framework::onEvent(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { SpeedButton1Click(); });
    // It comes last, so FormCreate finds the queries declared and the grids bound.
    created();
}

TF_Consulta_Ficha_Historica_Pneu::~TF_Consulta_Ficha_Historica_Pneu() {
    // The pages go with the list, before their grids do.
    Q_Pneu.afterScroll = nullptr;
    // It is deleted only after afterScroll is cleared, as the comment above requires.
    delete ui_;
}

void TF_Consulta_Ficha_Historica_Pneu::FormCreate() {
    TF_Consult_Form::FormCreate();
    // The card always starts on the movements page.
    PageControl1->setCurrentWidget(TabSheet1);
    // The list is closed before its parameters change, and the open below applies them.
    Q_Pneu.close();
    for (const char* p : {"tipo", "marca", "medida", "categoria", "desenho", "periodo"}) Q_Pneu.paramByName(p).setAsInteger(0);
    Q_Pneu.paramByName("pneu").setAsInteger(openingTire_);
    Q_Pneu.open();
    const bool rows = !Q_Pneu.isEmpty();
    // Print, filter and tire detail are enabled only when the list has rows.
    for (QToolButton* b : {b_imprime, b_grafico, b_detalhe}) b->setEnabled(rows);
}

// It uses the same parameters as FormCreate but leaves the page shown and the buttons' enabled
// state as they were.
void TF_Consulta_Ficha_Historica_Pneu::selectTire(qint64 tire) {
    Q_Pneu.close();
    Q_Pneu.paramByName("pneu").setAsInteger(tire);
    for (const char* p : {"tipo", "marca", "medida", "categoria", "desenho", "periodo"}) Q_Pneu.paramByName(p).setAsInteger(0);
    Q_Pneu.open();
}

void TF_Consulta_Ficha_Historica_Pneu::Q_PneuAfterScroll() {
    const qint64 tire = Q_Pneu.fieldByName("CODIGO_PNEU")->asInteger();
    struct Page {
        engine::Query& query;
        const char* parameter;
    };
    // Each page is closed, given the tire and reopened. The parameter names differ between
    // queries, as each query's SQL declares them.
    for (const Page& p : {Page{Q_Montagem_Desmontagem1, "COD_PNEU"}, Page{Q_Conserto, "cod_pneu"}, Page{Q_Vida, "cod_pneu"},
                          Page{Q_Reforma, "PNEU"}}) {
        p.query.close();
        p.query.paramByName(p.parameter).setAsInteger(tire);
        p.query.open();
    }
    showWear();
}

void TF_Consulta_Ficha_Historica_Pneu::showWear() {
    // The tire is 0 when the list is closed or empty. Since wearShown_ starts at -1, the first
    // call always fills the box, even for 0.
    const qint64 tire = Q_Pneu.active() && !Q_Pneu.isEmpty() ? Q_Pneu.fieldByName("CODIGO_PNEU")->asInteger() : 0;
    if (tire == wearShown_) return;
    wearShown_ = tire;
    // The model is asked only for a real tire; 0 gets the texts built for no value.
    const operations::WearTexts t = operations::wearTexts(tire, tire != 0 ? wear_.tire(tire) : std::nullopt);
    L_Sulco_Estimado->setText(t.estimate);
    L_Taxa->setText(t.rate);
    L_Fonte->setText(t.source);
    // The caption of the remaining-distance line changes with the tire, so it is set with the
    // values.
    ui_->Label5->setText(t.leftCaption);
    L_Ate_Limite->setText(t.left);
    L_Remocao_Prevista->setText(t.removal);
}

void TF_Consulta_Ficha_Historica_Pneu::Q_PneuCalcFields(engine::DataSet& d) {
    // One query runs per row calculated. SITUACAO 1 gives "Sucateado" and any other value gives
    // "Ativo".
    const auto situation = engine::openQuery(sql::kTireSituation, {{"pneu", d.fieldByName("CODIGO_PNEU")->asInteger()}});
    if (situation->isEmpty()) return;
    d.fieldByName("situacao")->setValue(situation->fieldByName("SITUACAO")->asInteger() == 1 ? "Sucateado" : "Ativo");
}

void TF_Consulta_Ficha_Historica_Pneu::Q_VidaCalcFields(engine::DataSet& d) {
    const QString situation = operations::SituacaoVida(d.fieldByName("CODIGO_PNEU")->asInteger(), d.fieldByName("NR_VIDA")->asInteger());
    // An empty answer leaves the field as it was.
    if (!situation.isEmpty()) d.fieldByName("situacao")->setValue(situation);
}

void TF_Consulta_Ficha_Historica_Pneu::Q_Montagem_Desmontagem1CalcFields(engine::DataSet& d) {
    // The one query is shared by all rows, so it is closed before the parameters change and again
    // after reading, and it stays shut between rows.
    Q_KmHs_Posicao.close();
    Q_KmHs_Posicao.paramByName("Cod_Posicao").setAsFloat(d.fieldByName("CODIGO_POSICAO")->asFloat());
    Q_KmHs_Posicao.paramByName("Cod_Equipamento").setAsFloat(d.fieldByName("CODIGO_EQUIPAMENTO")->asFloat());
    // To the second, as the movements are recorded: trips of the day of the mounting before its hour are not
    // the tire's.
    Q_KmHs_Posicao.paramByName("Data_Montagem").setAsDateTime(d.fieldByName("DATA_MONTAGEM")->asDateTime());
    const engine::Field* dismounted = d.fieldByName("DATA_DESMONTAGEM");
    // Still mounted: up to the server's now, as the card's totals count.
    QDateTime end = dismounted->isNull() ? operations::DataServidor() : dismounted->asDateTime();
    // Milliseconds are dropped: for example, 14:05:33.870 becomes 14:05:33.
    end.setTime(QTime(end.time().hour(), end.time().minute(), end.time().second()));
    Q_KmHs_Posicao.paramByName("Data_Desmontagem").setAsDateTime(end);
    Q_KmHs_Posicao.open();
    double km = 0;
    // The distance is 0 when no row comes back or the position's Atualiza_Km is not 1.
    if (!Q_KmHs_Posicao.isEmpty() && Q_KmHs_Posicao.fieldByName("Atualiza_Km")->asInteger() == 1)
        km = Q_KmHs_Posicao.fieldByName("Total_Km")->asFloat();
    d.fieldByName("Km_Rodados")->setValue(km);
    Q_KmHs_Posicao.close();
}

void TF_Consulta_Ficha_Historica_Pneu::SpeedButton1Click() {
    // The detail lives on the stack and is shown modally, reading the card's current movement row,
    // so it is gone once the dialog closes.
    TF_Detalhe_Consulta_Ficha_Historica_Pneu detail(*this);
    framework::DialogService::instance().showModal(detail);
}

} // namespace history
