// External maintenance: the datasets through which a dispatch of a tire to an outside retreader is entered, and
// the dispatch detail window that edits it. The movement screen creates it for each dispatch without showing it.
#pragma once

#include <framework/dbgrid.hpp>
#include <framework/entryforms.hpp>

#include <engine/dataset.hpp>
#include <engine/gridmodel.hpp>

#include <memory>

namespace Ui {
class TF_Manutencao_Externa;
}

namespace external {

class TF_Manutencao_Externa_Detalhe;
class TF_Manutencao_Externa_Retorno;

class TF_Manutencao_Externa : public framework::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Manutencao_Externa(QWidget* parent = nullptr);
    ~TF_Manutencao_Externa() override;

    // The dispatch being entered: one record of TRIVO_FRO.MANUTENCAO_EXTERNA, written with its update object.
    engine::Query Qinsere_manutencao_externa;
    engine::UpdateSql USQLinsere_manutencao_externa;
    engine::DataSource DSins_man_ext{&Qinsere_manutencao_externa};
    // Every dispatch, open or returned, as the list shows them.
    engine::Query Q_Manutencao_Externa;
    engine::DataSource DSQ_Manutencao_Externa{&Q_Manutencao_Externa};
    // The return of a dispatch.
    engine::Query Qinsere_retorno_manutencao_externa;
    engine::DataSource DSins_ret_man_ext{&Qinsere_retorno_manutencao_externa};

    framework::TDBGrid* DBGrid1 = nullptr;
    TF_Manutencao_Externa_Detalhe* detalhe() const { return detalhe_.get(); }
    TF_Manutencao_Externa_Retorno* retorno() const { return retorno_.get(); }
    // Whether the records could be opened: when they could not, the error was shown and there is nothing to
    // edit.
    bool ready() const { return Qinsere_manutencao_externa.active() && Qinsere_retorno_manutencao_externa.active(); }

    void FormCreate() override;

private:
    Ui::TF_Manutencao_Externa* ui_;
    std::unique_ptr<TF_Manutencao_Externa_Detalhe> detalhe_;
    std::unique_ptr<TF_Manutencao_Externa_Retorno> retorno_;
};

} // namespace external
