// The tire movement screen, the module's main window.
#pragma once

#include <framework/singleform.hpp>

namespace Ui {
class Tf_Movimentacao_Pneus;
}

namespace movement {

class Tf_Movimentacao_Pneus : public framework::TF_Single_Form {
    Q_OBJECT
public:
    explicit Tf_Movimentacao_Pneus(QWidget* parent = nullptr);
    ~Tf_Movimentacao_Pneus() override;

private:
    Ui::Tf_Movimentacao_Pneus* ui_;
};

} // namespace movement
