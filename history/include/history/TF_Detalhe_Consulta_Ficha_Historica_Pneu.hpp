// One mounting of the tire whose history card is open, read from the card's movement row: the equipment and the
// position, the mounting on the left and the dismounting with its reasons on the right.
#pragma once

#include <framework/dbcontrols.hpp>
#include <framework/label3d.hpp>
#include <framework/singleform.hpp>

namespace Ui {
class TF_Detalhe_Consulta_Ficha_Historica_Pneu;
}

namespace history {

class TF_Consulta_Ficha_Historica_Pneu;

class TF_Detalhe_Consulta_Ficha_Historica_Pneu : public framework::TDetail_Form {
    Q_OBJECT
public:
    explicit TF_Detalhe_Consulta_Ficha_Historica_Pneu(TF_Consulta_Ficha_Historica_Pneu& card);
    ~TF_Detalhe_Consulta_Ficha_Historica_Pneu() override;

    framework::TLabel3D* L_Titulo = nullptr;
    QToolButton* B_Sair = nullptr;
    framework::DBEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit10 = nullptr, *DBEdit12 = nullptr,
                      *DBEdit13 = nullptr, *DBEdit14 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr,
                      *DBEdit5 = nullptr, *DBEdit15 = nullptr, *DBEdit16 = nullptr;
    QWidget *Panel1 = nullptr, *Panel2 = nullptr;

    void B_SairClick() { close(); }

private:
    Ui::TF_Detalhe_Consulta_Ficha_Historica_Pneu* ui_;
};

} // namespace history
