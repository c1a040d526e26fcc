// The position dialog: the wheel position of the current equipment for a mounting, refused when a tire that
// is not scrapped already holds it.
#pragma once

#include "movement/MovimentoEmCurso.hpp"

#include <framework/dbcontrols.hpp>
#include <framework/singleform.hpp>

class QLabel;

namespace Ui {
class TF_Posicao_Movimentacao_Pneus;
}

namespace movement {

class Tf_Movimentacao_Pneus;

class TF_Posicao_Movimentacao_Pneus : public framework::TF_Single_Form {
    Q_OBJECT
public:
    // The position is chosen among the screen's positions for its current equipment; the outcome goes to
    // `movimento` (Confirmado) and to the screen's current position.
    TF_Posicao_Movimentacao_Pneus(Tf_Movimentacao_Pneus& screen, MovimentoEmCurso& movimento);
    ~TF_Posicao_Movimentacao_Pneus() override;

    framework::NumericEdit* edCodigo = nullptr;
    framework::DBEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr;
    framework::wwDBLookupComboDlg* wwDBLookupComboDlg1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;

    // Locates the typed code; false (after the message) when no position has it.
    bool edCodigoExit();
    void B_SairClick() override;
    void SpeedButton1Click();
    // Esc cancels: "&Ok" sits where the exit button is.
    void Sair1Click() override { SpeedButton1Click(); }

private:
    Tf_Movimentacao_Pneus& screen_;
    MovimentoEmCurso& movimento_;
    Ui::TF_Posicao_Movimentacao_Pneus* ui_;
};

} // namespace movement
