/*
 * Holds the datasets of external maintenance and the two windows that edit them: the dispatch
 * record and the return record, both with cached updates, and the list of all dispatches behind
 * the grid. FormCreate builds the detail and return windows before it opens the two records. That
 * way the windows exist even when opening fails, and ready() tells callers which case they are in.
 */
#include "external/TF_Manutencao_Externa.hpp"
#include "external/TF_Manutencao_Externa_Detalhe.hpp"
#include "external/TF_Manutencao_Externa_Retorno.hpp"

#include "ui_TF_Manutencao_Externa.h"

#include <operations/sql/external.hpp>

namespace external {

namespace sql = operations::sql;

TF_Manutencao_Externa::TF_Manutencao_Externa(QWidget* parent)
    : framework::TF_EntryGrid2(parent), ui_(new Ui::TF_Manutencao_Externa) {
    setObjectName("F_Manutencao_Externa");
    setWindowTitle("Manutenção Externa");
    auto* content = new QWidget(this);
    ui_->setupUi(content);
    setClient(content);
    DBGrid1 = ui_->DBGrid1;

    Qinsere_manutencao_externa.setSql(sql::kDispatchRecord);
    Qinsere_manutencao_externa.setCachedUpdates(true);
    USQLinsere_manutencao_externa.insertSql = sql::kDispatchInsert;
    Qinsere_manutencao_externa.setUpdateObject(&USQLinsere_manutencao_externa);
    Q_Manutencao_Externa.setSql(sql::kDispatchList);
    // The depth column is formatted only when the list's SQL returns it, since findField gives
    // null otherwise.
    Q_Manutencao_Externa.afterOpen = [](engine::DataSet& d) {
        if (engine::Field* f = d.findField("profundidade_sulco")) f->setDisplayFormat("###,##0.00");
    };
    Qinsere_retorno_manutencao_externa.setSql(sql::kReturnRecord);
    Qinsere_retorno_manutencao_externa.setCachedUpdates(true);
    DBGrid1->setDataSet(&Q_Manutencao_Externa);
    created();
}

TF_Manutencao_Externa::~TF_Manutencao_Externa() {
    detalhe_.reset(); // they edit this window's records
    retorno_.reset();
    delete ui_;
}

void TF_Manutencao_Externa::FormCreate() {
    TF_EntryGrid2::FormCreate();
    setGridQuery(&Q_Manutencao_Externa);
    // The windows first: they exist even when the records cannot be opened (see ready()).
    detalhe_ = std::make_unique<TF_Manutencao_Externa_Detalhe>(*this);
    retorno_ = std::make_unique<TF_Manutencao_Externa_Retorno>(*this);
    // Both records open and empty: no parameter is set, so no row answers.
    Qinsere_manutencao_externa.close();
    Qinsere_manutencao_externa.open();
    Qinsere_retorno_manutencao_externa.close();
    Qinsere_retorno_manutencao_externa.open();
}

} // namespace external
