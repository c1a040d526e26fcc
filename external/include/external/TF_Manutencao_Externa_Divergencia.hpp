// Where what came back from the retreader differs from what was sent: one line per item, the user confirms the
// return or goes back to it.
#pragma once

#include <framework/singleform.hpp>

#include <QLabel>
#include <QTableWidget>

namespace Ui {
class TF_Manutencao_Externa_Divergencia;
}

namespace external {

class TF_Manutencao_Externa_Divergencia : public framework::TDetail_Form {
    Q_OBJECT
public:
    explicit TF_Manutencao_Externa_Divergencia(QWidget* parent = nullptr);
    ~TF_Manutencao_Externa_Divergencia() override;

    struct Line {
        QString item, sent, returned;
    };
    QLabel* Label1 = nullptr;
    QTableWidget* Grade = nullptr;

    // Shows the lines modally; true when the user confirmed the return.
    bool Confirma(const std::vector<Line>& lines);

private:
    Ui::TF_Manutencao_Externa_Divergencia* ui_;
};

} // namespace external
