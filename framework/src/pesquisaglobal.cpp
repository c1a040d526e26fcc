/*
 * Sets the object name of the search dialog and of its two variants, and the window title of the
 * base. Each variant differs from the base only in its name.
 */
#include "framework/pesquisaglobal.hpp"

namespace framework {

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : QDialog(parent) {
    setObjectName("F_PesquisaGlobal");
    setWindowTitle("Pesquisa");
}

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : TF_PesquisaGlobal(parent) { setObjectName("F_PesquisaGlobal2"); }

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : TF_PesquisaGlobal(parent) { setObjectName("F_PesquisaGlobal5"); }

} // namespace framework
