// One dispatch of a tire to an outside retreader or repairer: document, date, tire, point, retreader, tread
// rubber, tread design, service, groove depth and height, with each code checked when it is left.
#pragma once

#include "external/CodeRows.hpp"

#include <framework/dbcontrols.hpp>
#include <framework/entryforms.hpp>

#include <QLabel>

namespace Ui {
class TF_Manutencao_Externa_Detalhe;
}

namespace external {

class TF_Manutencao_Externa;

class TF_Manutencao_Externa_Detalhe : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Manutencao_Externa_Detalhe(TF_Manutencao_Externa& owner);
    ~TF_Manutencao_Externa_Detalhe() override;

    framework::DBEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr, *DBEdit5 = nullptr,
                      *DBEdit6 = nullptr, *DBEdit7 = nullptr, *DBEdit8 = nullptr, *DBEdit9 = nullptr;
    framework::DBDateTimeEdit* MorvinDBDateTimeEdit1 = nullptr;
    QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *SpeedButton4 = nullptr,
                *SpeedButton5 = nullptr, *SpeedButton6 = nullptr;
    QLabel *Label11 = nullptr, *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr, *Label16 = nullptr,
           *Label17 = nullptr;

    void FormShow() override;
    // The code of `edit` is looked up when it is left: an unknown one is refused, and the action that left it
    // stops; a known one shows its description.
    void codeExit(framework::DBEdit* edit);
    // The search of a code row: the chosen code goes into the dispatch and is checked.
    void search(framework::DBEdit* edit);
    // Stores the dispatch (a refusal keeps the window open on the field to correct), then reads the list again.
    void Grava() override;

private:
    CodeRows codes_;
    TF_Manutencao_Externa& owner_;
    Ui::TF_Manutencao_Externa_Detalhe* ui_;
};

} // namespace external
