// The tire history card: one row per tire of its selection with the distances of its lives and its situation,
// and for the tire under the cursor its mountings with the distance run in each, its repairs, its lives and its
// retreadings, and beside the list the wear projected for it where it is mounted. The detail of a mounting opens
// from the movements page.
#pragma once

#include <framework/dbgrid.hpp>
#include <framework/singleform.hpp>

#include <engine/dataset.hpp>
#include <engine/gridmodel.hpp>
#include <operations/wear.hpp>

class QGroupBox;
class QLabel;
class QTabWidget;

namespace Ui {
class TF_Consulta_Ficha_Historica_Pneu;
}

namespace history {

class TF_Consulta_Ficha_Historica_Pneu : public framework::TF_Consult_Form {
    Q_OBJECT
public:
    explicit TF_Consulta_Ficha_Historica_Pneu(QWidget* parent = nullptr);
    // The card opened on one tire from the start, as selectTire would leave it, without first reading the whole
    // fleet's list and the first tire's pages.
    TF_Consulta_Ficha_Historica_Pneu(QWidget* parent, qint64 tire);
    ~TF_Consulta_Ficha_Historica_Pneu() override;

    engine::Query Q_Pneu, Q_Montagem_Desmontagem1, Q_KmHs_Posicao, Q_Conserto, Q_Vida, Q_Reforma;
    engine::DataSource DSQ_Pneu{&Q_Pneu}, DSQ_Montagem_Desmontagem1{&Q_Montagem_Desmontagem1}, DSQ_Conserto{&Q_Conserto},
        DSQ_Vida{&Q_Vida}, DS_Reforma{&Q_Reforma};

    QToolButton* SpeedButton1 = nullptr;
    QLabel* Label1 = nullptr;
    framework::TDBGrid *DBGrid1 = nullptr, *DBGrid2 = nullptr, *DBGrid3 = nullptr, *DBGrid6 = nullptr, *DBGrid4 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet5 = nullptr, *TabSheet6 = nullptr, *TabSheet2 = nullptr;
    // "Desgaste": the wear projected for the tire under the cursor, read only.
    QGroupBox* GB_Desgaste = nullptr;
    QLabel *L_Sulco_Estimado = nullptr, *L_Taxa = nullptr, *L_Fonte = nullptr, *L_Ate_Limite = nullptr,
           *L_Remocao_Prevista = nullptr;

    // Shows the card on one tire: the selection's parameters all 0 but the tire's code.
    void selectTire(qint64 tire);

    void FormCreate() override;
    // The four pages and "Desgaste" follow the tire under the cursor.
    void Q_PneuAfterScroll();
    // Fills "Desgaste" for the tire under the cursor when it is another than the one shown.
    void showWear();
    void Q_PneuCalcFields(engine::DataSet& d);
    void Q_VidaCalcFields(engine::DataSet& d);
    // The distance run on a mounting: the equipment's trips from the mounting to the dismounting (to now while
    // still mounted), counted only at positions that accumulate distance.
    void Q_Montagem_Desmontagem1CalcFields(engine::DataSet& d);
    // "Detalhes &Movimentos", and a double click on the movements grid.
    void SpeedButton1Click();

private:
    Ui::TF_Consulta_Ficha_Historica_Pneu* ui_;
    qint64 openingTire_ = 0; // 0: the whole fleet
    operations::WearModel wear_;
    qint64 wearShown_ = -1; // the tire "Desgaste" shows; -1 none yet
};

} // namespace history
