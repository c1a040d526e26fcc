/*
 * Ties each code field of an entry window to its lookup. Leaving the field checks the code and
 * shows its description, and the row's button or F3 opens the global search. A chosen code is
 * written into the record and then checked. wire must run first, since rowOf, check and search act
 * only on the edits it stored, while describe works on any row passed to it.
 */
#include "external/CodeRows.hpp"

#include <engine/oneoff.hpp>
#include <framework/TF_PesquisaGlobal.hpp>
#include <framework/dialogs.hpp>
#include <framework/guard.hpp>

#include <QAction>

namespace external {

void CodeRows::wire(QWidget* window, std::vector<CodeRow> rows) {
    rows_ = std::move(rows);
    for (const CodeRow& row : rows_) {
        framework::DBEdit* edit = row.edit;
        // Not through the handler guard: a refused code must also stop the save that made the focus leave.
        QObject::connect(edit, &framework::DBEdit::exited, window, [this, edit] { check(edit); });
        framework::onEvent(row.button, &QToolButton::clicked, window, [this, edit] { search(edit); });
        // The F3 action belongs to the edit alone (WidgetShortcut), so it opens the search of the
        // focused code field only, by clicking that row's button.
        auto* f3 = new QAction(edit);
        f3->setShortcut(Qt::Key_F3);
        f3->setShortcutContext(Qt::WidgetShortcut);
        edit->addAction(f3);
        QObject::connect(f3, &QAction::triggered, row.button, [button = row.button] { button->click(); });
    }
}

// Linear search by pointer; an edit that wire was not given has no row and gets null.
const CodeRow* CodeRows::rowOf(const framework::DBEdit* edit) const {
    for (const CodeRow& row : rows_)
        if (row.edit == edit) return &row;
    return nullptr;
}

QString CodeRows::describe(const CodeRow& row, const QVariant& code) {
    // No code, or a code the lookup does not find, gives an empty description rather than an
    // error.
    if (!code.isValid() || code.isNull()) return {};
    const auto found = engine::openQuery(row.check, {{row.parameter, code.toLongLong()}});
    return found->isEmpty() ? QString() : found->fieldByName(row.shown)->asString();
}

void CodeRows::check(framework::DBEdit* edit) const {
    const CodeRow* row = rowOf(edit);
    // A blank field is not looked up, so a code can be left empty; an edit that was never wired is
    // ignored too.
    if (!row || edit->text().trimmed().isEmpty()) return;
    const auto found = engine::openQuery(row->check, {{row->parameter, edit->link.field()->asInteger()}});
    if (found->isEmpty()) {
        framework::DialogService::instance().messageDialog("Código não encontrado", framework::MessageKind::Error, {framework::mrOk});
        edit->setFocus();
        row->label->clear();
        framework::abortSilently();
    }
    row->label->setText(found->fieldByName(row->shown)->asString());
}

void CodeRows::search(framework::DBEdit* edit) const {
    const CodeRow* row = rowOf(edit);
    framework::TF_PesquisaGlobal* pesquisa = framework::F_PesquisaGlobal();
    if (!row || !pesquisa) return;
    edit->setFocus();
    pesquisa->Query.close();
    // The row's search SQL is one string, and each non-empty line of it becomes a line of the
    // search query.
    pesquisa->Query.sql() = QString(row->search).split('\n', Qt::SkipEmptyParts);
    pesquisa->resultColumn = 2;
    pesquisa->searchPanelShown = true;
    QVariant value;
    pesquisa->Open(value);
    if (!value.isValid() || value.isNull()) return; // cancelled: nothing changes
    engine::DataSet* d = edit->link.dataSet();
    // Nothing is written when the edit has no dataset or its record cannot enter editing.
    if (!d || !edit->link.beginEdit()) return;
    d->fieldByName(row->field)->setValue(value.toDouble());
    check(edit);
}

} // namespace external
