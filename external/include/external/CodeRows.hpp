// The code rows of the external maintenance windows: a code edit checked when it is left ("Código não
// encontrado" refuses an unknown code and stops what made the focus leave), a search button (also F3 in the
// edit) that writes the chosen code, and a label with the code's description.
#pragma once

#include <framework/dbcontrols.hpp>

#include <engine/dataset.hpp>

#include <QLabel>
#include <QToolButton>

#include <vector>

namespace external {


struct CodeRow {
    framework::DBEdit* edit;
    QToolButton* button;
    QLabel* label;
    const char* check;     // the statement that finds the code
    const char* parameter; // its parameter
    const char* shown;     // the column the label shows
    const char* search;    // the search statement's lines
    const char* field;     // the field the search writes
};

class CodeRows {
public:
    // Wires each row of `window`, whose edited record is `dataSet()`.
    void wire(QWidget* window, std::vector<CodeRow> rows);
    void check(framework::DBEdit* edit) const;
    void search(framework::DBEdit* edit) const;
    const CodeRow* rowOf(const framework::DBEdit* edit) const;
    // The description a code has (empty for none or an unknown one), without refusing anything.
    static QString describe(const CodeRow& row, const QVariant& code);
    const std::vector<CodeRow>& rows() const { return rows_; }

private:
    std::vector<CodeRow> rows_;
};

} // namespace external
