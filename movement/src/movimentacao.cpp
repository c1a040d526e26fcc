/*
 * Builds a single-form window whose designer form fills a content widget that the frame hosts as
 * its client; the form object is deleted with the window.
 */
#include "movement/movimentacao.hpp"

#include "ui_Tf_Movimentacao_Pneus.h"

namespace movement {

Tf_Movimentacao_Pneus::Tf_Movimentacao_Pneus(QWidget* parent)
    : framework::TF_Single_Form(parent), ui_(new Ui::Tf_Movimentacao_Pneus) {
    setObjectName("F_Movimentacao_Pneus");
    auto* content = new QWidget(this);
    ui_->setupUi(content);
    setClient(content);
    setWindowTitle("Movimentação Pneus");
    setTitle("Movimentação Pneus");
    resize(697, 479);
    created();
}

Tf_Movimentacao_Pneus::~Tf_Movimentacao_Pneus() { delete ui_; }

} // namespace movement
