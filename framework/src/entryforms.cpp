/*
 * Entry windows and the helpers that move text typed into data-aware edits into their records
 * before any save. TF_Entry_Form browses a dataset with a navigator: Altera switches between
 * editing and cancelling, Novo inserts, Grava posts, and Exclui asks before removing.
 * TF_DetailGrid2 is a modal record dialog opened by AlteraRegistro, NovoRegistro or
 * ConsultaRegistro, while ExcluiRegistro only asks and deletes. On save it posts and applies
 * updates; on leave it cancels updates. It decides whether to ask before closing by comparing
 * field values with a snapshot taken when the record was shown. TFilter checks codes typed in its
 * line edits and can fill an edit from the global search window. All dialogs go through
 * DialogService, so scripted answers drive them in tests.
 */
#include "framework/entryforms.hpp"

#include "framework/dialogs.hpp"
#include "framework/guard.hpp"
#include "framework/TF_PesquisaGlobal.hpp"
#include "framework/singleform.hpp"
#include "windowparts.hpp"

#include <engine/error.hpp>
#include <engine/format.hpp>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace framework {

namespace {

// A fixed 8-pixel blank widget that separates groups of buttons. It is named so it can be looked
// up.
void addDivider(QToolBar* bar, const char* name) {
    auto* d = new QWidget(bar);
    d->setObjectName(name);
    d->setFixedWidth(8);
    bar->addWidget(d);
}

// True only for Edit or Insert. A null dataset counts as not editing.
bool editing(const engine::DataSet* d) {
    return d && (d->state() == engine::DataSetState::Edit || d->state() == engine::DataSetState::Insert);
}

} // namespace

// Writes every pending typed text into its field, then moves the focus to the window. With
// TypedText::Kept, text that is not a valid value stays in its edit unwritten. Otherwise the first
// such edit gets the focus with its text selected, and abortSilently is called.
void takeFocusFromControls(QWidget* window, TypedText typed) {
    QWidget* focused = window->focusWidget();
    // Every text typed that has not reached its field: the focused control's, and any left behind refused,
    // which a save would otherwise pass over, storing the field's old value.
    for (DBEdit* edit : window->findChildren<DBEdit*>()) {
        // Hidden edits are skipped: their text is neither written nor refused.
        if (!edit->hasTypedText() || !edit->isVisibleTo(window)) continue;
        try {
            edit->updateRecord();
        } catch (const engine::ValueError& e) {
            if (typed == TypedText::Kept) continue;
            refuseTyped(edit, e);
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
            abortSilently();
        }
    }
    // Here the focused edit's text was already written if it was valid. Text still pending can
    // only be refused text kept by Kept, and the focus stays on it.
    if (auto* edit = qobject_cast<DBEdit*>(focused)) {
        if (edit->hasTypedText()) return; // kept: leaving the edit would refuse the text now
        emit edit->exited();
    } else if (auto* memo = qobject_cast<DBMemo*>(focused)) {
        // A memo is written and its exited signal is sent by hand, because the blocker below
        // silences the leave that setFocus would cause.
        memo->updateRecord();
        emit memo->exited();
    }
    if (focused) {
        // The window takes the focus itself, so no control's leaving runs a second time.
        const QSignalBlocker blockEdit(focused);
        window->setFocus();
    }
}

bool hasTypedText(QWidget* window) {
    for (DBEdit* edit : window->findChildren<DBEdit*>())
        if (edit->hasTypedText()) return true;
    return false;
}

// Focuses the first visible, enabled edit bound to the field, matched without regard to case. An
// empty name, or no such edit, returns false.
bool focusField(QWidget* window, const QString& field) {
    if (field.isEmpty()) return false;
    for (DBEdit* edit : window->findChildren<DBEdit*>())
        if (edit->isVisibleTo(window) && edit->isEnabled() && edit->link.dataField().compare(field, Qt::CaseInsensitive) == 0) {
            edit->setFocus(Qt::OtherFocusReason);
            return true;
        }
    return false;
}

void discardTyped(QWidget* window) {
    for (DBEdit* edit : window->findChildren<DBEdit*>())
        if (edit->hasTypedText()) edit->discardTyped();
}

// --- TF_Entry_Form -------------------------------------------------------------------------------------------------

TF_Entry_Form::TF_Entry_Form(QWidget* parent) : BaseWindow(parent) {
    setWindowTitle("F_Entry_Form");
    resize(546, 286);
    // The toolbar goes at the bottom of the frame. The title is inserted at index 0, which puts it
    // above the content.
    ToolBar1 = bottomToolBar(this, 29);
    frame_->addWidget(ToolBar1);
    L_Titulo = titleLabel(this);
    L_Titulo->setColorHigh(Qt::black);
    L_Titulo->setColorShadow(Qt::white);
    L_Titulo->setStyle(TLabel3D::lsLowered); // swaps them: highlight white, shadow black
    L_Titulo->setCaption("Título ");
    frame_->insertWidget(0, L_Titulo);

    const QSize size(67, 25);
    B_Grava = toolButton(ToolBar1, "B_Grava", "&Grava", "Grava o registro corrente", size);
    // Grava starts disabled. Only Altera and Novo enable it; posting, cancelling and activation
    // disable it again.
    B_Grava->setEnabled(false);
    B_Altera = toolButton(ToolBar1, "B_Altera", "&Altera", "Altera o registro corrente", size);
    B_Novo = toolButton(ToolBar1, "B_Novo", "&Novo", "Cria um novo registro", size);
    B_Exclui = toolButton(ToolBar1, "B_Exclui", "&Exclui", "Exclui o registro corrente", size);
    addDivider(ToolBar1, "ToolButton5");
    B_Print = toolButton(ToolBar1, "B_Print", "&Imprime", "Imprime relatório de conferência", size);
    addDivider(ToolBar1, "ToolButton9");
    DB_Navigator = new DBNavigator(ToolBar1);
    DB_Navigator->setObjectName("DB_Navigator");
    DB_Navigator->setToolTip("Navegar pelos registros da tabela");
    for (QToolButton* b : {DB_Navigator->insert, DB_Navigator->remove, DB_Navigator->edit, DB_Navigator->post,
                           DB_Navigator->cancel, DB_Navigator->refresh})
        b->hide(); // first, prior, next and last only
    DB_Navigator->first->setToolTip("Primeiro Registro");
    DB_Navigator->prior->setToolTip("Registro Anterior");
    DB_Navigator->next->setToolTip("Próximo Registro");
    DB_Navigator->last->setToolTip("Último Registro");
    ToolBar1->addWidget(DB_Navigator);
    addDivider(ToolBar1, "ToolButton6");
    B_Sair = toolButton(ToolBar1, "B_Sair", "&Sair", "Sair do programa", size);

    onEvent(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });
    onEvent(B_Grava, &QToolButton::clicked, this, [this] { B_GravaClick(); });
    onEvent(B_Altera, &QToolButton::clicked, this, [this] { B_AlteraClick(); });
    onEvent(B_Novo, &QToolButton::clicked, this, [this] { B_NovoClick(); });
    onEvent(B_Exclui, &QToolButton::clicked, this, [this] { B_ExcluiClick(); });
    new EnterAsTab(this, true, false); // key preview off
    // Only the second callback does anything: it runs FormActivate.
    new FormEvents(this, [] {}, [this] { FormActivate(); });
}



// The navigator shares the form's data source. Every handler reads the dataset through source_
// when it runs, so a null source or dataset makes each button do nothing.
void TF_Entry_Form::setDataSource(engine::DataSource* s) {
    source_ = s;
    DB_Navigator->setDataSource(s);
}

// Opens the dataset if it is closed, moves to the last record when there is one, and resets the
// buttons to browsing.
void TF_Entry_Form::FormActivate() {
    engine::DataSet* d = source_ ? source_->dataSet() : nullptr;
    if (!d) return;
    if (!d->active()) d->open();
    if (!d->isEmpty()) d->last();
    B_Grava->setEnabled(false);
    B_Altera->setText("&Altera");
}

void TF_Entry_Form::B_GravaClick() {
    engine::DataSet* d = source_ ? source_->dataSet() : nullptr;
    if (!d) return;
    // Typed text must reach the record before post, or the field's old value would be stored.
    takeFocusFromControls(this);
    d->post();
    B_Grava->setEnabled(false);
    B_Altera->setText("&Altera");
}

// The same button cancels while editing or inserting. After Novo, its "Cancela" caption therefore
// drops the new row.
void TF_Entry_Form::B_AlteraClick() {
    engine::DataSet* d = source_ ? source_->dataSet() : nullptr;
    if (!d) return;
    if (editing(d)) {
        d->cancel();
        B_Grava->setEnabled(false);
        B_Altera->setText("&Altera");
        return;
    }
    d->edit();
    B_Grava->setEnabled(true);
    B_Altera->setText("&Cancela");
    if (firstControl_) firstControl_->setFocus();
}

void TF_Entry_Form::B_NovoClick() {
    engine::DataSet* d = source_ ? source_->dataSet() : nullptr;
    if (!d) return;
    d->insert();
    B_Grava->setEnabled(true);
    B_Altera->setText("&Cancela");
    if (firstControl_) firstControl_->setFocus();
}

void TF_Entry_Form::B_ExcluiClick() {
    engine::DataSet* d = source_ ? source_->dataSet() : nullptr;
    // An empty dataset has nothing to delete, so no question is asked. Only mrYes deletes; closing
    // the box gives mrNone, because cancel is not offered.
    if (!d || d->isEmpty()) return;
    if (DialogService::instance().messageDialog("Deseja excluir o registro?", MessageKind::Confirmation, {mrYes, mrNo}) != mrYes)
        return;
    d->remove();
}

// --- TF_DetailGrid2 ------------------------------------------------------------------------------------------------

TF_DetailGrid2::TF_DetailGrid2(QWidget* parent) : BaseWindow(parent) {
    setObjectName("F_DetailGrid2");
    setWindowTitle("F_DetailGrid2");
    resize(544, 284);
    // A dialog frame with a system menu, minimise and close buttons, but no maximise button.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    ToolBar1 = bottomToolBar(this, 29);
    frame_->addWidget(ToolBar1);
    B_Novo = toolButton(ToolBar1, "B_Novo", "&Novo", "Grava e insere um novo registro", QSize(76, 25));
    B_Grava = toolButton(ToolBar1, "B_Grava", "&Grava", "Grava e fecha a tela", QSize(67, 25));
    B_Sair = toolButton(ToolBar1, "B_Sair", "&Sair", "Fechar esta tela", QSize(67, 25));
    // The popup actions carry the shortcuts Insert, Ctrl+S and Escape.
    PopupMenu1 = popupMenu(this, "PopupMenu1", {this});
    Novo1 = menuAction(PopupMenu1, this, "Novo1", "&Novo", {QKeySequence(Qt::Key_Insert)});
    Grava1 = menuAction(PopupMenu1, this, "Grava1", "&Grava", {QKeySequence(Qt::CTRL | Qt::Key_S)});
    PopupMenu1->addSeparator();
    Sair1 = menuAction(PopupMenu1, this, "Sair1", "&Sair", {QKeySequence(Qt::Key_Escape)});
    onEvent(B_Novo, &QToolButton::clicked, this, [this] { B_NovoClick(); });
    onEvent(B_Grava, &QToolButton::clicked, this, [this] { B_GravaClick(); });
    onEvent(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });
    // Novo1 and Grava1 act only when their button is enabled, so ConsultaRegistro blocks the
    // shortcuts along with the buttons. Sair1 always clicks.
    onEvent(Novo1, &QAction::triggered, this, [this] { if (B_Novo->isEnabled()) B_Novo->click(); });
    onEvent(Grava1, &QAction::triggered, this, [this] { if (B_Grava->isEnabled()) B_Grava->click(); });
    onEvent(Sair1, &QAction::triggered, this, [this] { B_Sair->click(); });
    new EnterAsTab(this, true, true);
}


void TF_DetailGrid2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only shows started by the program take a snapshot. A show from the window system, such as
    // restoring from minimised, keeps the one taken earlier.
    if (!event->spontaneous()) recordShown();
    guarded(this, [this] { FormShow(); });
}

// Focuses the first control. Novo is enabled only for an active dataset that is not browsing;
// otherwise its state stays as it was.
void TF_DetailGrid2::FormShow() {
    if (firstControl_) firstControl_->setFocus();
    if (!dataSet_ || dataSet_->state() == engine::DataSetState::Browse || !dataSet_->active()) return;
    B_Novo->setEnabled(true);
    Novo1->setEnabled(B_Novo->isEnabled());
}

// afterSave runs only after both post and applyUpdates have returned.
void TF_DetailGrid2::Grava() {
    if (!dataSet_) return;
    dataSet_->post();
    dataSet_->applyUpdates(); // a refusal leaves the row pending, the window open
    afterSave(false);
}

void TF_DetailGrid2::Novo() {
    if (!dataSet_) return;
    dataSet_->insert();
    // The snapshot is taken after insert, so defaults set on the new row do not count as the
    // user's changes.
    recordShown();
}

void TF_DetailGrid2::Cancela() {
    if (!dataSet_) return;
    // Drops every pending update, not just the current row's edit.
    dataSet_->cancelUpdates();
    afterCancel();
}

// Order matters: flush the typed text, save the row, insert a fresh one with its own snapshot,
// then refocus and re-enable Novo.
void TF_DetailGrid2::B_NovoClick() {
    takeFocusFromControls(this);
    Grava();
    Novo();
    FormShow();
}

void TF_DetailGrid2::B_GravaClick() {
    takeFocusFromControls(this);
    Grava();
    // close is reached only after Grava returns.
    close();
}

namespace {

// Takes only Data-kind fields, in field order. A null or closed dataset gives an empty list.
QVariantList recordValues(const engine::DataSet* d) {
    QVariantList values;
    if (!d || !d->active()) return values;
    for (const auto& f : d->fields())
        if (f->kind() == engine::FieldKind::Data) values << f->value();
    return values;
}

} // namespace

// Outside Edit or Insert the snapshot is empty. changedByUser then returns false anyway, because
// it also requires editing.
void TF_DetailGrid2::recordShown() { shownValues_ = editing(dataSet_) ? recordValues(dataSet_) : QVariantList(); }

// For example, NovoRegistro inserts a row whose defaults are [0, "A"] and snapshots them. If the
// user types nothing, the values still equal the snapshot and no question is asked.
bool TF_DetailGrid2::changedByUser() const {
    // The values are compared, not the record's modified mark: the caller's defaults set it before the user
    // saw the record.
    return editing(dataSet_) && recordValues(dataSet_) != shownValues_;
}

void TF_DetailGrid2::B_SairClick() {
    // What the focused edit holds counts as a change too: otherwise a remark typed just before "Sair" would be
    // dropped without the question. Text that is no value is a change as well, and never keeps the user in.
    takeFocusFromControls(this, TypedText::Kept);
    // Kept mode left any invalid text in its edit, so hasTypedText still catches it even when the
    // stored values match the snapshot.
    if (changedByUser() || hasTypedText(this)) {
        // Enter answers what writes nothing.
        switch (DialogService::instance().messageDialog("Dados alterados. Deseja gravar o registro?", MessageKind::Confirmation,
                                                        {mrYes, mrNo, mrCancel}, mrNo)) {
        case mrYes:
            takeFocusFromControls(this); // text that is no value is refused here, naming its field
            Grava();
            break;
        case mrNo:
            // Typed text is thrown away first, so no edit keeps text for a row that Cancela drops.
            discardTyped(this);
            Cancela();
            break;
        default:
            return; // the window stays open, the row still pending
        }
    }
    close();
}

// Edits the current row of the query in the modal dialog. A row still in Edit after the dialog
// closes was not saved and is cancelled.
void TF_DetailGrid2::AlteraRegistro(engine::DataSet* query) {
    dataSet_ = query;
    query->edit();
    DialogService::instance().showModal(*this);
    if (query->state() == engine::DataSetState::Edit) query->cancel();
}

void TF_DetailGrid2::NovoRegistro(engine::DataSet* query) {
    dataSet_ = query;
    Novo();
    DialogService::instance().showModal(*this);
    // Unlike AlteraRegistro, this also cancels a row left in Insert, which is the state Novo
    // started.
    if (editing(query)) query->cancel();
}

// Shows no window. Any exception from remove or applyUpdates is caught: updates are cancelled and
// afterCancel runs in place of afterSave.
void TF_DetailGrid2::ExcluiRegistro(engine::DataSet* query) {
    dataSet_ = query;
    if (DialogService::instance().messageDialog("Deseja excluir registro?", MessageKind::Confirmation, {mrYes, mrNo}) != mrYes)
        return;
    try {
        query->remove();
        query->applyUpdates();
        afterSave(true);
    } catch (...) {
        query->cancelUpdates();
        afterCancel();
    }
}

// Read-only viewing. Save and new are disabled for the modal showing, then set enabled again
// whatever their state was before.
void TF_DetailGrid2::ConsultaRegistro(engine::DataSet* query) {
    dataSet_ = query;
    for (QToolButton* b : {B_Grava, B_Novo}) b->setEnabled(false);
    Grava1->setEnabled(false);
    Novo1->setEnabled(false);
    DialogService::instance().showModal(*this);
    for (QToolButton* b : {B_Grava, B_Novo}) b->setEnabled(true);
    Grava1->setEnabled(true);
    Novo1->setEnabled(true);
}

// --- TF_EntryGrid2 -------------------------------------------------------------------------------------------------

TF_EntryGrid2::TF_EntryGrid2(QWidget* parent) : TF_DetailGrid2(parent) { setObjectName("F_EntryGrid2"); }

TF_EntryGrid2::~TF_EntryGrid2() {
    // Closes the grid query only when one was set.
    if (gridQuery_) gridQuery_->close();
}

// --- TFilter -------------------------------------------------------------------------------------------------------

TFilter::TFilter(QWidget* parent) : BaseWindow(parent) {
    setWindowTitle("Filter");
    resize(356, 148);
    ToolBar1 = bottomToolBar(this, 29);
    frame_->addWidget(ToolBar1);
    B_OK = toolButton(ToolBar1, "B_OK", "&OK", {}, QSize(76, 25));
    B_Cancela = toolButton(ToolBar1, "B_Cancela", "&Cancela", {}, QSize(76, 25));
    onEvent(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(); });
    onEvent(B_Cancela, &QToolButton::clicked, this, [this] { B_CancelaClick(); });
    new EnterAsTab(this, false, false); // key preview off
}

// Clears the modified mark on both the field and the focused edit, shows the error, puts the focus
// back on the field, and calls abortSilently.
void TFilter::refuse(const QString& message, QWidget* field) const {
    // The edit that had the focus when OK came by its accelerator is not left yet: once refused here, its own
    // check on leaving would say the same again.
    for (QWidget* w : {field, focusWidget()})
        if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setModified(false);
    DialogService::instance().messageDialog(message, MessageKind::Error, {mrOk});
    if (field) field->setFocus();
    abortSilently();
}

// Blank text means no code and gives nullopt. Surrounding spaces are trimmed, so " 42 " gives 42.
// Text such as "4a" is refused, naming the field and quoting an excerpt of the text.
std::optional<qint64> TFilter::codeIn(QLineEdit* edit, const QString& name) const {
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 code = text.toLongLong(&ok);
    if (!ok) refuse(QString("O código de %1 deve ser um número inteiro: '%2'.").arg(name, engine::typedExcerpt(text)), edit);
    return code;
}

// Returns false without touching the edit when there is no search window or nothing was chosen.
// The query is closed before its SQL is replaced. Empty lines are dropped when the SQL is split,
// and column 2 is read as the result.
bool TFilter::searchInto(QLineEdit* edit, const char* sql) {
    TF_PesquisaGlobal* pesquisa = F_PesquisaGlobal();
    if (!pesquisa) return false;
    edit->setFocus();
    pesquisa->Query.close();
    pesquisa->Query.sql() = QString(sql).split('\n', Qt::SkipEmptyParts);
    pesquisa->resultColumn = 2;
    pesquisa->searchPanelShown = true;
    QVariant value;
    pesquisa->Open(value);
    if (!value.isValid() || value.isNull()) return false;
    edit->setText(engine::formatNumberPlain(value.toDouble()));
    // Cleared as in refuse, so a value filled in here is not checked again as typed text.
    edit->setModified(false);
    return true;
}


} // namespace framework
