// The equipment filter: one equipment, or any mix of group, denomination, brand, model, fleet type and owner,
// checked and then written into the movement screen's equipment list, which is read again.
#pragma once

#include <framework/entryforms.hpp>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace Ui {
class TF_Filtro_Equipamento;
}

namespace movement {

class Tf_Movimentacao_Pneus;
class TDataModulo_Consumo_Lubrificante;

class TF_Filtro_Equipamento : public framework::TFilter {
    Q_OBJECT
public:
    explicit TF_Filtro_Equipamento(Tf_Movimentacao_Pneus& screen);
    ~TF_Filtro_Equipamento() override;

    QLineEdit *Edit1 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr, *Edit7 = nullptr, *Edit9 = nullptr, *Edit11 = nullptr,
              *Edit13 = nullptr;
    QLabel *Label6 = nullptr, *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label7 = nullptr;
    QToolButton *SpeedButton6 = nullptr, *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr,
                *SpeedButton4 = nullptr, *SpeedButton5 = nullptr, *SpeedButton7 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr;
    std::unique_ptr<TDataModulo_Consumo_Lubrificante> DataModulo;

    void Edit1Exit();
    // Leaving a criterion's code.
    void codeExit(QLineEdit* edit);
    void search(QLineEdit* edit);
    // OK: every code checked first; the screen's list changes only when all passed.
    void B_OKClick() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Criterion;
    const Criterion& criterionOf(QLineEdit* edit) const;
    void unlockCriteria();
    void lockCriteria();
    std::vector<Criterion> criteria_;
    Tf_Movimentacao_Pneus& screen_;
    Ui::TF_Filtro_Equipamento* ui_;
};

} // namespace movement
