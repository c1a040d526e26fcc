// The tire current account: records one movement of a tire (mounting, dismounting or scrapping) with its
// date, tread depth, odometer and reasons. The window collects what the user types; the movement operation
// stores it.
#pragma once

#include "movement/MovimentoEmCurso.hpp"

#include <framework/singleform.hpp>

#include <engine/dataset.hpp>
#include <engine/gridmodel.hpp>

class QCheckBox;
class QTabWidget;

namespace Ui {
class Tf_Conta_Corrente_Pneu;
}

namespace movement {

class Tf_Movimentacao_Pneus;

class Tf_Conta_Corrente_Pneu : public framework::TF_Single_Form {
    Q_OBJECT
public:
    Tf_Conta_Corrente_Pneu(Tf_Movimentacao_Pneus& screen, MovimentoEmCurso& movimento);
    ~Tf_Conta_Corrente_Pneu() override;

    engine::Table TB_Conta_Corrente_Pneu, TB_Causa, TB_Motivo, TB_Sucateamento, TB_Localizacao, TB_Pneu, TB_Marca_Pneu,
        TB_Medida, TB_Tipo_Pneu;
    engine::DataSource DS_Conta_Corrente_Pneu{&TB_Conta_Corrente_Pneu};

    QToolButton* SpeedButton1 = nullptr;
    QWidget* Panel2 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr;

    // 0 mounting, 1 dismounting, -1 no choice yet.
    int choice = -1;

    void FormShow() override;
    void FormActivate() override;
    void CheckBox1Click();
    void CheckBox2Click();
    void mountingChoice();
    void dismountingChoice();
    // Opens the tables and starts a record with the movement's codes.
    void startMovement();
    // No movement under way: the record discarded and nothing shown to edit.
    void noMovement();
    // The cause entered is copied into the scrapping reason.
    void causeEntered();
    void B_SairClick() override; // "&Ok": stores the movement
    void SpeedButton1Click();   // "&Cancela"
    // Esc discards the movement: "&Ok", which stores it, sits where the exit button is.
    void Sair1Click() override { SpeedButton1Click(); }

    // The window was closed through "&Ok": the screen's tire lists are read again.
    bool closedWithOk() const { return closedWithOk_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool scrapping() const;
    void bindControls();
    void disable(std::initializer_list<QWidget*> controls);
    void storeMovement();
    Tf_Movimentacao_Pneus& screen_;
    MovimentoEmCurso& movimento_;
    Ui::Tf_Conta_Corrente_Pneu* ui_;
    bool closedWithOk_ = false;
};

} // namespace movement
