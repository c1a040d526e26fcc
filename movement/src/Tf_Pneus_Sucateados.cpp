/*
 * Shows the scrapped tires in a read-only grid and lets the user put the selected one back through
 * operations::recoverTire. The constructor builds the form, sets the query and its column layout,
 * and opens the list. FormActivate opens the list again each time the form is activated.
 * Speedbutton1Click refuses when the list is closed or empty. On a refusal from the recovery it
 * shows the message and refreshes the list; on success it re-runs the query and beeps twice.
 */
#include "movement/Tf_Pneus_Sucateados.hpp"

#include "ui_Tf_Pneus_Sucateados.h"

#include <framework/dialogs.hpp>
#include <framework/guard.hpp>
#include <operations/movement.hpp>
#include <operations/sql/movement.hpp>

#include <QToolBar>
#include <QToolButton>

namespace movement {

Tf_Pneus_Sucateados::Tf_Pneus_Sucateados(QWidget* parent)
    : framework::TF_Single_Form(parent), ui_(new Ui::Tf_Pneus_Sucateados) {
    setObjectName("f_Pneus_Sucateados");
    setWindowTitle("Pneus Eliminados");
    setTitle("Pneus Eliminados ");
    auto* content = new QWidget(this);
    ui_->setupUi(content);
    setClient(content);
    resize(880, 440); // the six columns whole, the longest scrap reason included
    Dbgrid1 = ui_->Dbgrid1;
    Speedbutton1 = framework::addToolButton(ToolBar1, "Speedbutton1", "&Recuperar ...", {});
    framework::onEvent(Speedbutton1, &QToolButton::clicked, this, [this] { Speedbutton1Click(); });

    // The list is only read here: with auto-edit off, keystrokes in the grid do not start an edit.
    Ds_Pneu.setAutoEdit(false);
    Q_Pneu_Disponivel.setSql(operations::sql::kScrappedTires);
    // Every time the list opens its distances show as whole numbers with thousands separators.
    Q_Pneu_Disponivel.afterOpen = [](engine::DataSet& d) {
        for (const char* name : {"KMHS_VIDA", "ACUMULADO"})
            if (engine::Field* f = d.findField(name)) f->setDisplayFormat("###,###,###");
    };
    // Each entry gives field, caption, width, display format and visibility. CODIGO_SUCATEAMENTO
    // is carried with width 0 and is not shown. For example, a distance of 1234567 shows as
    // 1,234,567.
    Dbgrid1->setDataSet(&Q_Pneu_Disponivel, {{"CODIGO_PNEU", "Cód.", 7, {}, true},
                                             {"DESCRICAO", "Descrição", 36, {}, true},
                                             {"SUCATEAMENTO", "Motivo Sucateamento", 48, {}, true},
                                             {"NR_VIDA_ATUAL", "Vida Atual", 9, {}, true},
                                             {"KMHS_VIDA", "Km / Hs Vida", 12, "###,###,###", true},
                                             {"ACUMULADO", "Km / Hs Acumulado", 17, "###,###,###", true},
                                             {"CODIGO_SUCATEAMENTO", {}, 0, {}, false}});
    framework::guarded(this, [this] { Q_Pneu_Disponivel.open(); });
    created();
}

Tf_Pneus_Sucateados::~Tf_Pneus_Sucateados() { delete ui_; }

void Tf_Pneus_Sucateados::FormActivate() { Q_Pneu_Disponivel.open(); }

void Tf_Pneus_Sucateados::Speedbutton1Click() {
    auto& dialogs = framework::DialogService::instance();
    // Recovering from an empty list would report a recovery that did nothing.
    if (!Q_Pneu_Disponivel.active() || Q_Pneu_Disponivel.isEmpty()) {
        dialogs.messageDialog("Não há pneu sucateado selecionado para recuperar.", framework::MessageKind::Error,
                              {framework::mrOk});
        return;
    }
    try {
        // The code comes from the grid's current row, so the tire recovered is the one the user
        // has selected.
        operations::recoverTire(Q_Pneu_Disponivel.fieldByName("CODIGO_PNEU")->asInteger());
    } catch (const operations::Refusal& refusal) {
        dialogs.messageDialog(refusal.message(), framework::MessageKind::Error, {framework::mrOk});
        Q_Pneu_Disponivel.refresh(); // another user's recovery shows
        return;
    }
    // Closing and opening re-runs the query, so the list reflects the recovery just made.
    Q_Pneu_Disponivel.close();
    Q_Pneu_Disponivel.open();
    // Success is signalled only by the two beeps; no message is shown.
    dialogs.beep();
    dialogs.beep();
}

} // namespace movement
