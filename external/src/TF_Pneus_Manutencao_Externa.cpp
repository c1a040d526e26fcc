/*
 * Lists the dispatches still open, read with kOpenDispatches, and records the return of the
 * selected one from the toolbar button or a double click. For each return it builds a
 * TF_Manutencao_Externa on the stack only to reach its return window and records, and shows that
 * window modally. The holder goes away when its block ends, and then the list is read again.
 */
#include "external/TF_Pneus_Manutencao_Externa.hpp"
#include "external/TF_Manutencao_Externa.hpp"
#include "external/TF_Manutencao_Externa_Retorno.hpp"

#include "ui_TF_Pneus_Manutencao_Externa.h"

#include <framework/dialogs.hpp>
#include <framework/guard.hpp>
#include <operations/sql/external.hpp>

#include <QToolBar>
#include <QToolButton>

namespace external {

TF_Pneus_Manutencao_Externa::TF_Pneus_Manutencao_Externa(QWidget* parent)
    : framework::TF_Single_Form(parent), ui_(new Ui::TF_Pneus_Manutencao_Externa) {
    setObjectName("F_Pneus_Manutencao_Externa");
    setWindowTitle("Pneus em Manutenção Externa");
    setTitle("Pneus em Manutenção Externa");
    auto* content = new QWidget(this);
    ui_->setupUi(content);
    setClient(content);
    resize(900, 440);
    DBGrid1 = ui_->DBGrid1;
    B_Retorno = framework::addToolButton(ToolBar1, "B_Retorno", "Re&torno", "Registra o retorno do pneu selecionado");
    framework::onEvent(B_Retorno, &QToolButton::clicked, this, [this] { B_RetornoClick(); });
    framework::onEvent(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { B_RetornoClick(); });

    // With AutoEdit off, the list's data source never puts a row into editing, so the grid only
    // displays the dispatches.
    DSQ_Remessas_Abertas.setAutoEdit(false);
    Q_Remessas_Abertas.setSql(operations::sql::kOpenDispatches);
    Q_Remessas_Abertas.afterOpen = [](engine::DataSet& d) {
        if (engine::Field* f = d.findField("DATA")) f->setDisplayFormat("dd/mm/yyyy");
    };
    DBGrid1->setDataSet(&Q_Remessas_Abertas, {{"SEQUENCIAL_MANUTENCAO_EXTERNA", "Remessa", 8, {}, true},
                                              {"CODIGO_PNEU", "Pneu", 7, {}, true},
                                              {"PNEU", "Descrição", 30, {}, true},
                                              {"DATA", "Data Remessa", 13, {}, true},
                                              {"NUMERO_DOCUMENTO", "Nº Documento", 13, {}, true},
                                              {"FORNECEDOR", "Reformador", 30, {}, true},
                                              {"SERVICO", "Serviço", 18, {}, true}});
    framework::guarded(this, [this] { Q_Remessas_Abertas.open(); });
    created();
}

TF_Pneus_Manutencao_Externa::~TF_Pneus_Manutencao_Externa() { delete ui_; }

void TF_Pneus_Manutencao_Externa::FormActivate() { Q_Remessas_Abertas.open(); }

void TF_Pneus_Manutencao_Externa::B_RetornoClick() {
    // An inactive or empty list has no selected dispatch, so only the message is shown.
    if (!Q_Remessas_Abertas.active() || Q_Remessas_Abertas.isEmpty()) {
        framework::DialogService::instance().messageDialog("Não há pneu em manutenção externa selecionado.",
                                                           framework::MessageKind::Error, {framework::mrOk});
        return;
    }
    const qint64 dispatch = Q_Remessas_Abertas.fieldByName("SEQUENCIAL_MANUTENCAO_EXTERNA")->asInteger();
    {
        // The holder lives only in this block, so its return window and records are gone before
        // the list is reread.
        TF_Manutencao_Externa holder(this);
        if (!holder.ready()) return; // the failure was shown; the list stays as it was
        TF_Manutencao_Externa_Retorno* retorno = holder.retorno();
        retorno->move(frameGeometry().center() - retorno->rect().center()); // over this list, not where the holder would be
        retorno->Retorno(dispatch);
    }
    // The list is reread even when the return window was closed without saving; after a stored
    // return it shows the new state.
    Q_Remessas_Abertas.close();
    Q_Remessas_Abertas.open();
}

} // namespace external
