// The change of a mounted tire: the mounting in force of the tire selected on the movement screen, corrected
// (position, date, readings, reasons, remark) and stored by the correction operation.
#pragma once

#include <framework/entryforms.hpp>

class QToolButton;

namespace Ui {
class TF_Movimentacao_Pneu_Altera_Montagem;
}

namespace framework {
class DBEdit;
}

namespace movement {

class Tf_Movimentacao_Pneus;

class TF_Movimentacao_Pneu_Altera_Montagem : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Movimentacao_Pneu_Altera_Montagem(Tf_Movimentacao_Pneus& screen);
    ~TF_Movimentacao_Pneu_Altera_Montagem() override;

    QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *SpeedButton4 = nullptr;

    void FormShow() override;
    // "&Grava": the corrected record goes to the correction operation; a refusal keeps the window open.
    void Grava() override;
    // Leaving a code field: its description, or none for a code that has no row.
    void codeLeft(framework::DBEdit* code);
    // A search button (or F3 in its code field).
    void search(framework::DBEdit* code);

private:
    struct Lookup {
        const char* table;
        const char* column;
        const char* key;
        const char* description;
        const char* search;
    };
    const Lookup* lookupOf(framework::DBEdit* code) const;
    Tf_Movimentacao_Pneus& screen_;
    Ui::TF_Movimentacao_Pneu_Altera_Montagem* ui_;
    qint64 sequencial_ = 0, oldPosition_ = 0;
};

} // namespace movement
