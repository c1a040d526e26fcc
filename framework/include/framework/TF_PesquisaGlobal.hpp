// The global search dialog: a caller fills its query, says which column to hand back, and opens it; the
// user narrows the list by a word, may order it by a column title, and confirms a row.
#pragma once

#include "framework/dbgrid.hpp"

#include <engine/dataset.hpp>

#include <QDialog>
#include <QVariant>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace Ui {
class TF_PesquisaGlobal;
}

namespace framework {

// Orders a grid's query by a clicked column, or back to no order on a second click, by rewriting the
// statement's text; a statement that then fails is put back with "Erro no filtro!".
void orderByTitle(DataGrid& grid, int column);

class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal() override;

    engine::Query Query;
    int resultColumn = 1;       // 1-based position in the select list of the value Open returns
    bool searchPanelShown = true;

    // Shows the dialog modally; `value` becomes the chosen row's value, or null.
    void Open(QVariant& value);

    QWidget* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QToolButton* B_Pesquisa = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    QToolButton *B_OK = nullptr, *B_Cancela = nullptr, *B_Tabela = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction *Pesquisar1 = nullptr, *OK1 = nullptr, *Cancela1 = nullptr;

    void FormShow();
    void B_PesquisaClick();
    void B_OKClick() { done(1); }
    void B_CancelaClick() { done(2); }
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column) { orderByTitle(*DBGrid1, column); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::TF_PesquisaGlobal* ui_;
};

// The module-wide search dialog the windows fill and open (the host makes it when the library loads and
// registers it here; nullptr when none is registered).
TF_PesquisaGlobal* F_PesquisaGlobal();
void registerPesquisaGlobal(TF_PesquisaGlobal* dialog);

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
