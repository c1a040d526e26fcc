// The global search dialogs, one instance each for the whole module.
#pragma once

#include <QDialog>

namespace framework {

class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
};

class TF_PesquisaGlobal2 : public TF_PesquisaGlobal {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);
};

class TF_PesquisaGlobal5 : public TF_PesquisaGlobal {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
};

} // namespace framework
