/*
 * A search dialog lists a query's rows in a grid and returns one field of the row the user picks;
 * orderByTitle rewrites a grid's query to sort by a clicked column. The constructor binds the
 * form's widgets, and each popup-menu shortcut clicks its button, so buttons and keys share one
 * handler. Each show runs FormShow, which either shows the search panel and searches, or hides it
 * and reopens the query as it stands. Open runs the dialog modally, reads the result before
 * closing the query, and a process-wide QPointer holds the registered dialog.
 */
#include "framework/TF_PesquisaGlobal.hpp"

#include "framework/dialogs.hpp"
#include "framework/guard.hpp"
#include "framework/singleform.hpp"

#include "ui_TF_PesquisaGlobal.h"

#include <QPointer>

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace framework {

namespace {
// Restores the cursor on every exit from its scope, the early return and the error path included.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
} // namespace

void orderByTitle(DataGrid& grid, int column) {
    WaitCursor wait;
    auto* query = qobject_cast<engine::Query*>(grid.dataSet());
    if (!query || column < 0 || column >= grid.columns().size()) return;
    const QString fieldName = grid.columns()[column].field;

    // The statement as its lines, each ended by a carriage return and a line feed.
    const QStringList oldLines = query->sql();
    QString text;
    for (const auto& line : oldLines) text += line + "\r\n";
    std::vector<std::pair<QString, engine::Param>> saved;
    for (const auto& p : query->params()) saved.emplace_back(p.name(), p);

    // Plain substring search: the first occurrence wins, even inside a nested select or a longer word.
    const QString lower = text.toLower();
    // Both searches use the first match anywhere, so "where" inside a nested select or a longer
    // word also splits the text.
    const int where = static_cast<int>(lower.indexOf("where"));
    const int order = static_cast<int>(lower.indexOf("order by"));
    // For "select * from T\r\n" (17 characters), end is 15, so a clause running to the end stops
    // before the final "\r\n".
    const int end = static_cast<int>(text.size()) - 2; // a part running to the end drops the final line break
    const QString head = where >= 0 ? text.left(where) : order >= 0 ? text.left(order) : text;
    QString wherePart, orderPart;
    if (where >= 0) {
        // Skips the five letters of "where" and the character after them.
        const int from = where + 6;
        const int to = order >= 0 ? order : end;
        if (to > from) wherePart = text.mid(from, to - from);
    }
    // The nine characters skipped are "order by " with its space, so a statement ending "order by
    // "NOME"" gives orderPart "NOME" with its quotes.
    if (order >= 0 && end > order + 9) orderPart = text.mid(order + 9, end - (order + 9));

    // Doubles inner quotes: a field a"b becomes "a""b".
    QString quoted = fieldName;
    quoted.replace("\"", "\"\"");
    quoted = "\"" + quoted + "\"";
    QString newText = head;
    if (!wherePart.isEmpty()) newText += " where " + wherePart.trimmed();
    // A column the statement is already ordered by gets no order by, so a second click on the same
    // title returns to the unordered list.
    if (orderPart != quoted) newText += " order by " + quoted;

    // Writes the saved values back by name; a name the new text lacks throws EngineError and is
    // skipped.
    auto restoreParams = [&] {
        for (const auto& [name, value] : saved) {
            try {
                query->paramByName(name) = value;
            } catch (const engine::EngineError&) {
                // a parameter the new text lost has nothing to take
            }
        }
    };
    query->setSql(newText);
    restoreParams();
    try {
        query->close();
        query->open();
    } catch (const std::exception&) {
        // On failure the old lines and parameters go back and the query reopens before the silent
        // abort, so the grid still shows data.
        DialogService::instance().messageDialog("Erro no filtro!", MessageKind::Error, {mrOk});
        query->sql() = oldLines;
        restoreParams();
        query->close();
        query->open();
        abortSilently();
    }
}

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : QDialog(parent), ui_(new Ui::TF_PesquisaGlobal) {
    ui_->setupUi(this);
    setObjectName("F_PesquisaGlobal");
    Panel1 = ui_->Panel1;
    Label1 = ui_->Label1;
    RadioButton1 = ui_->RadioButton1;
    RadioButton2 = ui_->RadioButton2;
    RadioButton3 = ui_->RadioButton3;
    Word_Search = ui_->Word_Search;
    B_Pesquisa = ui_->B_Pesquisa;
    DBGrid1 = ui_->DBGrid1;
    B_OK = ui_->B_OK;
    B_Cancela = ui_->B_Cancela;
    B_Tabela = ui_->B_Tabela;
    B_Tabela->hide();

    DBGrid1->setDataSet(&Query);
    QFont bold = DBGrid1->horizontalHeader()->font();
    bold.setBold(true);
    DBGrid1->horizontalHeader()->setFont(bold);

    PopupMenu1 = popupMenu(this, "PopupMenu1", {this, DBGrid1});
    Pesquisar1 = menuAction(PopupMenu1, this, "Pesquisar1", "&Pesquisar", {QKeySequence(Qt::Key_F3)});
    PopupMenu1->addSeparator();
    OK1 = menuAction(PopupMenu1, this, "OK1", "OK", {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Cancela1 = menuAction(PopupMenu1, this, "Cancela1", "Cancela", {QKeySequence(Qt::Key_Escape)});

    onEvent(B_Pesquisa, &QToolButton::clicked, this, [this] { B_PesquisaClick(); });
    onEvent(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(); });
    onEvent(B_Cancela, &QToolButton::clicked, this, [this] { B_CancelaClick(); });
    onEvent(Pesquisar1, &QAction::triggered, this, [this] { B_Pesquisa->click(); });
    onEvent(OK1, &QAction::triggered, this, [this] { B_OK->click(); });
    onEvent(Cancela1, &QAction::triggered, this, [this] { B_Cancela->click(); });
    onEvent(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    onEvent(DBGrid1, &DataGrid::titleClicked, this, [this](int c) { DBGrid1TitleClick(c); });
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() { delete ui_; }

void TF_PesquisaGlobal::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    guarded(this, [this] { FormShow(); });
}

// searchPanelShown decides whether the user types a word first or the query opens as configured.
void TF_PesquisaGlobal::FormShow() {
    Pesquisar1->setEnabled(searchPanelShown);
    Word_Search->clear();
    if (searchPanelShown) {
        Panel1->show();
        Word_Search->setFocus();
        B_PesquisaClick();
        return; // the search opened the query
    }
    Panel1->hide();
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::B_PesquisaClick() {
    const QString text = Word_Search->text().toUpper().trimmed();
    // For the text "ana": the first radio gives "%ANA%", the second "ANA%", any other choice
    // "%ANA".
    const QString pattern = RadioButton1->isChecked() ? "%" + text + "%" : RadioButton2->isChecked() ? text + "%" : "%" + text;
    Query.paramByName("WordSearch").setAsString(pattern);
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::DBGrid1DblClick() { B_OK->click(); }

// The value is reset first, so a cancelled dialog, a closed or empty query, or an out-of-range
// column all return a null QVariant.
void TF_PesquisaGlobal::Open(QVariant& value) {
    const int result = DialogService::instance().showModal(*this);
    value = QVariant();
    if (result == mrOk && Query.active() && !Query.isEmpty()) {
        const auto& fields = Query.fields();
        // resultColumn counts from 1: a resultColumn of 2 reads fields[1].
        if (resultColumn >= 1 && resultColumn <= static_cast<int>(fields.size())) value = fields[static_cast<size_t>(resultColumn - 1)]->value();
    }
    Query.close();
}

namespace {
// A function-local static; the QPointer turns null when the dialog is destroyed, so
// F_PesquisaGlobal then returns nullptr.
QPointer<TF_PesquisaGlobal>& registered() {
    static QPointer<TF_PesquisaGlobal> dialog;
    return dialog;
}
} // namespace

TF_PesquisaGlobal* F_PesquisaGlobal() { return registered().data(); }

void registerPesquisaGlobal(TF_PesquisaGlobal* dialog) { registered() = dialog; }

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : TF_PesquisaGlobal(parent) { setObjectName("F_PesquisaGlobal2"); }

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : TF_PesquisaGlobal(parent) { setObjectName("F_PesquisaGlobal5"); }

} // namespace framework
