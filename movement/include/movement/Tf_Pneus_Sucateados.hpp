// The scrapped tires: every scrapped tire with its scrap reason, and putting the selected one back into stock.
#pragma once

#include <framework/dbgrid.hpp>
#include <framework/singleform.hpp>

#include <engine/dataset.hpp>
#include <engine/gridmodel.hpp>

namespace Ui {
class Tf_Pneus_Sucateados;
}

namespace movement {

class Tf_Pneus_Sucateados : public framework::TF_Single_Form {
    Q_OBJECT
public:
    explicit Tf_Pneus_Sucateados(QWidget* parent = nullptr);
    ~Tf_Pneus_Sucateados() override;

    engine::Query Q_Pneu_Disponivel;
    engine::DataSource Ds_Pneu{&Q_Pneu_Disponivel};
    framework::TDBGrid* Dbgrid1 = nullptr;
    QToolButton* Speedbutton1 = nullptr;

    void FormActivate() override;
    // "&Recuperar ...": the current tire back into stock, two beeps.
    void Speedbutton1Click();

private:
    Ui::Tf_Pneus_Sucateados* ui_;
};

} // namespace movement
