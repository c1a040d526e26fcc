// The tires away at outside retreaders or repairers (the dispatches without a return), and the return of one.
#pragma once

#include <framework/dbgrid.hpp>
#include <framework/singleform.hpp>

#include <engine/dataset.hpp>
#include <engine/gridmodel.hpp>

namespace Ui {
class TF_Pneus_Manutencao_Externa;
}

namespace external {

class TF_Pneus_Manutencao_Externa : public framework::TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Pneus_Manutencao_Externa(QWidget* parent = nullptr);
    ~TF_Pneus_Manutencao_Externa() override;

    engine::Query Q_Remessas_Abertas;
    engine::DataSource DSQ_Remessas_Abertas{&Q_Remessas_Abertas};
    framework::TDBGrid* DBGrid1 = nullptr;
    QToolButton* B_Retorno = nullptr;

    void FormActivate() override;
    // "Re&torno": the return of the selected dispatch; the list is read again afterwards.
    void B_RetornoClick();

private:
    Ui::TF_Pneus_Manutencao_Externa* ui_;
};

} // namespace external
