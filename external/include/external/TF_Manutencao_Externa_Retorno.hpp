// The return of a dispatch from the outside retreader: what came back (date, invoice, retreader, rubber, design,
// service, groove depth, height, value, warranty, refused), checked against what was sent before it is stored;
// an accepted retread starts the tire's next life when the user leaves that box ticked.
#pragma once

#include "external/CodeRows.hpp"

#include <framework/dbcontrols.hpp>
#include <framework/entryforms.hpp>

#include <QCheckBox>
#include <QLabel>

#include <array>
#include <map>
#include <memory>

namespace Ui {
class TF_Manutencao_Externa_Retorno;
}

namespace external {

class TF_Manutencao_Externa;
class TF_Manutencao_Externa_Divergencia;

class TF_Manutencao_Externa_Retorno : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Manutencao_Externa_Retorno(TF_Manutencao_Externa& owner);
    ~TF_Manutencao_Externa_Retorno() override;

    framework::DBEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr, *DBEdit5 = nullptr,
                      *DBEdit6 = nullptr, *DBEdit7 = nullptr, *DBEdit8 = nullptr, *DBEdit9 = nullptr;
    framework::DBDateTimeEdit* MorvinDBDateTimeEdit1 = nullptr;
    QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *SpeedButton4 = nullptr;
    QLabel *Label11 = nullptr, *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr, *LabelPneu = nullptr;
    QCheckBox *CheckRecusado = nullptr, *CheckGarantia = nullptr, *CheckNovaVida = nullptr;
    TF_Manutencao_Externa_Divergencia* divergencia() const { return divergencia_.get(); }

    // Starts the return of `dispatch` with today's date and what was sent, and shows the window modally.
    void Retorno(qint64 dispatch);
    void FormShow() override;
    // Shows where the return differs from the dispatch and lets the user go back; then stores the return.
    void Grava() override;
    // The marks count as changes too.
    bool changedByUser() const override;

private:
    std::array<bool, 3> marks() const;
    std::array<bool, 3> marksShown_{}; // refused, warranty, new life as the window started them
    TF_Manutencao_Externa& owner_;
    Ui::TF_Manutencao_Externa_Retorno* ui_;
    CodeRows codes_;
    std::unique_ptr<TF_Manutencao_Externa_Divergencia> divergencia_;
    // What was sent, by field, as the dispatch stores it.
    std::map<QString, QVariant> sent_;
};

} // namespace external
