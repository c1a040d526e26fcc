// The tire register window, on the record card frame: one tire with its codes and their descriptions, the wear
// projected for it where it is mounted, and the grid of its lives with each life's situation and supplier. The movement screen opens it restricted to one tire
// with every control that could change data disabled.
#pragma once

#include <framework/dbcontrols.hpp>
#include <framework/dbgrid.hpp>
#include <framework/entryforms.hpp>

#include <engine/dataset.hpp>
#include <engine/gridmodel.hpp>
#include <operations/wear.hpp>

class QGroupBox;
class QLabel;

namespace Ui {
class TF_Pneu;
}

namespace registry {

class TF_Pneu : public framework::TF_Entry_Form {
    Q_OBJECT
public:
    explicit TF_Pneu(QWidget* parent = nullptr);
    ~TF_Pneu() override;

    engine::Table TB_Pneu, TB_Vida_Pneu, TB_Categoria, TB_Tipo, TB_Medida, TB_Marca_Pneu, TB_Localizacao;
    engine::DataSource DS_Pneus{&TB_Pneu}, DS_Vida_Pneu{&TB_Vida_Pneu}, DS_Categoria{&TB_Categoria}, DS_Tipo{&TB_Tipo},
        DS_Medida{&TB_Medida}, DS_Marca_Pneu{&TB_Marca_Pneu}, DS_Localizacao{&TB_Localizacao};

    framework::DBEdit *DBEdit1 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr, *DBEdit5 = nullptr, *DBEdit6 = nullptr,
                      *DBEdit7 = nullptr, *DBEdit8 = nullptr, *DBEdit9 = nullptr, *DBEdit10 = nullptr, *DBEdit11 = nullptr,
                      *DBEdit12 = nullptr, *DBEdit13 = nullptr, *DBEdit15 = nullptr, *DBEdit16 = nullptr,
                      *DBEdit17 = nullptr, *DBEdit18 = nullptr;
    framework::wwDBLookupComboDlg *wwDBLookupComboDlg1 = nullptr, *wwDBLookupComboDlg2 = nullptr,
                                  *wwDBLookupComboDlg3 = nullptr, *wwDBLookupComboDlg4 = nullptr,
                                  *wwDBLookupComboDlg6 = nullptr;
    framework::DBRadioGroup* DBRadioGroup1 = nullptr;
    framework::TwwDBGrid* wwDBGrid1 = nullptr;
    QToolButton *B_Add = nullptr, *B_Upd = nullptr, *B_Del = nullptr;
    // "Desgaste": the wear projected for the current tire, read only.
    QGroupBox* GB_Desgaste = nullptr;
    QLabel *L_Sulco_Estimado = nullptr, *L_Taxa = nullptr, *L_Fonte = nullptr, *L_Ate_Limite = nullptr,
           *L_Remocao_Prevista = nullptr;

    void FormCreate() override;
    // Each life's supplier name and situation, read from the server for every row shown.
    void TB_Vida_PneuCalcFields(engine::DataSet& d);
    // Fills "Desgaste" for the current tire when it is another than the one shown (`again`: even when it is not).
    void showWear(bool again = false);

private:
    Ui::TF_Pneu* ui_;
    operations::WearModel wear_;
    qint64 wearShown_ = -1; // the tire "Desgaste" shows; -1 none yet
};

} // namespace registry
