// The available-tire filter: tire, type, brand, size, tread design, category and period, checked and then
// written into the movement screen's available-tire list, which is read again.
#pragma once

#include <framework/entryforms.hpp>

#include <QDate>

#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace Ui {
class TF_Filtro_Pneu_Disponivel;
}

namespace movement {

class Tf_Movimentacao_Pneus;

class TF_Filtro_Pneu_Disponivel : public framework::TFilter {
    Q_OBJECT
public:
    explicit TF_Filtro_Pneu_Disponivel(Tf_Movimentacao_Pneus& screen);
    ~TF_Filtro_Pneu_Disponivel() override;

    QLineEdit *Edit5 = nullptr, *Edit7 = nullptr, *Edit9 = nullptr, *Edit11 = nullptr, *Edit13 = nullptr;
    QLabel *Label6 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr, *Label7 = nullptr;
    QToolButton *SpeedButton6 = nullptr, *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr,
                *SpeedButton4 = nullptr;
    QWidget* MorvinRadioGroup1 = nullptr;
    QLineEdit *MorvinDateTimeEdit1 = nullptr, *MorvinDateTimeEdit2 = nullptr;

    void Edit5Exit();
    // Leaving the type, brand, size or tread design code.
    void codeExit(QLineEdit* edit);
    void search(QLineEdit* edit);
    // OK: every field checked first; the screen's list changes only when all passed.
    void B_OKClick() override;

private:
    struct Code;
    const Code& codeOf(QLineEdit* edit) const;
    std::optional<QDate> date(QLineEdit* edit, const char* which) const;
    Tf_Movimentacao_Pneus& screen_;
    Ui::TF_Filtro_Pneu_Disponivel* ui_;
};

} // namespace movement
