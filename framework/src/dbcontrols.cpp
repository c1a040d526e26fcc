#include "framework/dbcontrols.hpp"

#include "framework/dbgrid.hpp"
#include "framework/dialogs.hpp"
#include "framework/guard.hpp"

#include <engine/error.hpp>
#include <engine/format.hpp>

#include <QButtonGroup>
#include <QDialog>
#include <QGridLayout>
#include <QTimer>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace framework {

// --- FieldLink -----------------------------------------------------------------------------------------------------

FieldLink::FieldLink(QWidget* control, std::function<void()> refresh) : QObject(control), control_(control), refresh_(std::move(refresh)) {}

void FieldLink::setDataSource(engine::DataSource* source) {
    source_ = source;
    attach();
}

void FieldLink::setDataField(const QString& name) {
    fieldName_ = name;
    refresh();
}

void FieldLink::attach() {
    if (connectedTo_) disconnect(connectedTo_, nullptr, this, nullptr);
    connectedTo_ = dataSet();
    if (connectedTo_) {
        for (auto signal : {&engine::DataSet::opened, &engine::DataSet::closed, &engine::DataSet::scrolled,
                            &engine::DataSet::stateChanged, &engine::DataSet::rowsReset})
            connect(connectedTo_, signal, this, [this] { refresh(); });
        connect(connectedTo_, &engine::DataSet::fieldChanged, this, [this](engine::Field*) { refresh(); });
    }
    refresh();
}

engine::Field* FieldLink::field() const {
    engine::DataSet* d = dataSet();
    if (!d || !d->active() || fieldName_.isEmpty()) return nullptr;
    return d->findField(fieldName_);
}

bool FieldLink::beginEdit() const {
    engine::DataSet* d = dataSet();
    if (!d || !d->active()) return false;
    if (d->state() == engine::DataSetState::Edit || d->state() == engine::DataSetState::Insert) return true;
    if (!source_->autoEdit()) return false;
    d->edit();
    return true;
}

// --- EntrySelection ------------------------------------------------------------------------------------------------

void EntrySelection::focusIn(QLineEdit* edit, Qt::FocusReason reason) {
    const bool back = leftWithWindow_ && (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason);
    leftWithWindow_ = false;
    if (back || reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason) return;
    edit->selectAll();
}

void EntrySelection::focusOut(Qt::FocusReason reason) {
    leftWithWindow_ = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// --- DBEdit --------------------------------------------------------------------------------------------------------

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textEdited, this, [this] {
        // Typing starts the record's editing, when the source lets it.
        guarded(this, [this] {
            if (!link.field()) return;
            editing_ = true; // before the dataset's state change repaints the control over the typed text
            if (!link.beginEdit()) {
                // A record that cannot be edited refuses the key: the field's text stays.
                editing_ = false;
                const int at = cursorPosition();
                setText(link.field()->editText());
                setCursorPosition(std::min(at, static_cast<int>(text().size())));
            }
        });
    });
}

void DBEdit::showField() {
    engine::Field* f = link.field();
    setMaxLength(f && f->size() > 0 && (f->type() == engine::FieldType::String || f->type() == engine::FieldType::Memo) ? f->size() : 32767);
    if (!f) {
        setText({});
        return;
    }
    if (editing_) {
        engine::DataSet* d = link.dataSet();
        if (d && (d->state() == engine::DataSetState::Edit || d->state() == engine::DataSetState::Insert))
            return; // the user's text stays while the control has it
        editing_ = false; // the record was cancelled: what was typed into it goes with it
    }
    setText(hasFocus() ? f->editText() : f->displayText());
    if (!hasFocus()) setCursorPosition(0); // a text wider than the control shows its beginning
}

void DBEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Setting the same text again would drop the selection a window had when the user came back to it.
    if (engine::Field* f = link.field(); f && !editing_ && text() != f->editText()) setText(f->editText());
    entry_.focusIn(this, event->reason());
}

void DBEdit::updateRecord() {
    engine::Field* f = link.field();
    if (!f || !editing_) return;
    editing_ = false;
    try {
        f->setAsString(text());
    } catch (...) {
        editing_ = true; // the text that did not fit stays for the user to correct
        throw;
    }
    showField();
}

void DBEdit::discardTyped() {
    editing_ = false;
    showField();
}

QString DBEdit::caption() const {
    auto plain = [](QString text) { return text.remove('&').trimmed(); };
    for (const QLabel* label : window()->findChildren<QLabel*>())
        if (label->buddy() == this && !label->text().isEmpty()) return plain(label->text());
    // Forms lay a label out on the control's left, in the same row of a grid.
    if (auto* grid = parentWidget() ? qobject_cast<QGridLayout*>(parentWidget()->layout()) : nullptr) {
        int row = 0, column = 0, rows = 0, columns = 0;
        if (const int at = grid->indexOf(this); at >= 0) {
            grid->getItemPosition(at, &row, &column, &rows, &columns);
            for (int c = column - 1; c >= 0; --c) {
                QLayoutItem* item = grid->itemAtPosition(row, c);
                if (auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr; label && !label->text().isEmpty())
                    return plain(label->text());
            }
        }
    }
    engine::Field* f = link.field();
    return f ? f->displayLabel() : objectName();
}

void refuseTyped(DBEdit* edit, const engine::ValueError& error) {
    DialogService::instance().messageDialog(QString("%1: %2.").arg(edit->caption(), error.message()), MessageKind::Error, {mrOk});
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    entry_.focusOut(event->reason());
    // The typed text reaches the field whenever the focus goes; the exit handler runs only when the user
    // moves on within the window, not when another window (a message, a minimised window) takes the focus.
    const Qt::FocusReason reason = event->reason();
    const bool leaving = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    bool refused = false;
    guarded(this, [this, leaving, &refused] {
        try {
            updateRecord();
        } catch (const engine::ValueError& e) {
            // Text that is no value stays typed; while another window has the focus (or the window closes) it
            // waits, and a save names it.
            if (!leaving) return;
            refused = true;
            refuseTyped(this, e);
            return;
        }
        if (leaving) emit exited();
    });
    if (refused) {
        // Back to the text to correct, once the focus change under way is done.
        QTimer::singleShot(0, this, [this] {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        });
        return;
    }
    // Another window taking the focus leaves the control as it is, selection included, for the user's return.
    if (!editing_ && leaving) showField();
}

// --- DBText and DBMemo ----------------------------------------------------------------------------------------------

DBText::DBText(QWidget* parent) : QLabel(parent) {}

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true); // Tab leaves the memo, as it leaves every other control
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (showing_) return;
        if (maxLength_ > 0 && toPlainText().size() > maxLength_) {
            QString cut = toPlainText().left(maxLength_);
            showing_ = true;
            setPlainText(cut);
            moveCursor(QTextCursor::End);
            showing_ = false;
        }
        guarded(this, [this] { link.beginEdit(); });
    });
}

void DBMemo::showField() {
    showing_ = true;
    engine::Field* f = link.field();
    const QString text = f ? f->asString() : QString();
    if (toPlainText() != text) setPlainText(text);
    showing_ = false;
}

void DBMemo::updateRecord() {
    engine::Field* f = link.field();
    if (!f || !link.dataSet() ||
        (link.dataSet()->state() != engine::DataSetState::Edit && link.dataSet()->state() != engine::DataSetState::Insert))
        return;
    if (f->asString() != toPlainText()) f->setAsString(toPlainText());
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    guarded(this, [this] {
        updateRecord();
        emit exited();
    });
}

// --- DBLookupComboBox ----------------------------------------------------------------------------------------------

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent) {
    onEvent(this, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (filling_ || index < 0) return;
        engine::Field* f = link.field();
        if (!f || !link.beginEdit()) return;
        f->setValue(itemData(index));
    });
}

void DBLookupComboBox::setListSource(engine::DataSet* list, const QString& keyField, const QString& listField) {
    if (list_) disconnect(list_, nullptr, this, nullptr);
    list_ = list;
    // Windows open their code tables after binding their controls: the list follows its dataset.
    if (list_) {
        connect(list_, &engine::DataSet::opened, this, [this] { fill(); });
        connect(list_, &engine::DataSet::closed, this, [this] { fill(); });
    }
    keyField_ = keyField;
    listField_ = listField;
    fill();
}

void DBLookupComboBox::fill() {
    filling_ = true;
    clear();
    if (list_ && list_->active()) {
        const engine::Field* key = list_->findField(keyField_);
        const engine::Field* shown = list_->findField(listField_);
        if (key && shown) {
            while (!list_->allFetched()) list_->fetchMore(100);
            for (int row = 0; row < list_->fetchedCount(); ++row)
                addItem(list_->displayTextAt(row, shown), list_->valueAt(row, key));
        }
    }
    filling_ = false;
    showField();
}

void DBLookupComboBox::showField() {
    filling_ = true;
    engine::Field* f = link.field();
    int index = -1;
    if (f && !f->isNull())
        for (int i = 0; i < count(); ++i)
            if (itemData(i).toDouble() == f->asFloat()) index = i;
    setCurrentIndex(index);
    filling_ = false;
}

void DBLookupComboBox::showPopup() {
    fill(); // the list follows its dataset
    QComboBox::showPopup();
    popupShown_ = true;
}

void DBLookupComboBox::hidePopup() {
    QComboBox::hidePopup();
    // The toolkit also hides a list that never opened, whenever the combo itself is hidden (its window
    // minimised or closed): only a list the user opened closes up.
    if (!popupShown_) return;
    popupShown_ = false;
    guarded(this, [this] { emit closedUp(); });
}

// --- Date edit, radio group, numeric edit ----------------------------------------------------------------------------

DBDateTimeEdit::DBDateTimeEdit(QWidget* parent, bool withTime) : DBEdit(parent) { setWithTime(withTime); }

void DBDateTimeEdit::setWithTime(bool withTime) {
    withTime_ = withTime;
    setInputMask(engine::shortDateInputMask(withTime));
    // The whole date and time stay readable whatever column the layout gives the control.
    setMinimumWidth(fontMetrics().horizontalAdvance(inputMask().section(';', 0, 0).remove('\\').replace('9', '0')) + 16);
    showField();
}

DBRadioGroup::DBRadioGroup(const QStringList& items, const QStringList& values, QWidget* parent)
    : QGroupBox(parent), group_(new QButtonGroup(this)) {
    new QVBoxLayout(this);
    setItems(items, values);
    onEvent(group_, &QButtonGroup::idClicked, this, [this](int id) {
        engine::Field* f = link.field();
        // A record that cannot be edited keeps its value, and the group shows it again.
        if (!f || !link.beginEdit()) return showField();
        f->setValue(values_.value(id));
    });
}

void DBRadioGroup::setItems(const QStringList& items, const QStringList& values) {
    for (QAbstractButton* b : group_->buttons()) delete b;
    values_ = values;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        group_->addButton(b, i);
        layout()->addWidget(b);
    }
    showField();
}

int DBRadioGroup::itemIndex() const { return group_->checkedId(); }

void DBRadioGroup::showField() {
    engine::Field* f = link.field();
    const int index = f ? static_cast<int>(values_.indexOf(f->asString())) : -1;
    group_->setExclusive(false);
    for (auto* b : group_->buttons()) b->setChecked(group_->id(b) == index);
    group_->setExclusive(true);
}

NumericEdit::NumericEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight);
    connect(this, &QLineEdit::textEdited, this, [this] { typed_ = true; });
}

double NumericEdit::value() const {
    if (typed_)
        if (auto n = engine::parseNumber(text())) return *n;
    return value_;
}

void NumericEdit::setDisplayFormat(const QString& f) {
    format_ = f;
    setValue(value_);
}

void NumericEdit::setValue(double v) {
    value_ = v;
    typed_ = false;
    setText(hasFocus() ? engine::formatNumberPlain(v) : engine::formatNumber(v, format_));
}

void NumericEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (const QString plain = engine::formatNumberPlain(value_); text() != plain) setText(plain);
    entry_.focusIn(this, event->reason());
}

void NumericEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    entry_.focusOut(event->reason());
    guarded(this, [this] {
        // Text that is no number stays as typed for correction; the error says why.
        auto n = engine::parseNumber(text());
        value_ = n.value_or(0);
        typed_ = false;
        setText(engine::formatNumber(value_, format_));
    });
    const Qt::FocusReason reason = event->reason();
    if (window()->isVisible() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) guarded(this, [this] { emit exited(); });
}

// --- DBNavigator ------------------------------------------------------------------------------------------------------

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const char* text, const char* tip, std::function<void(engine::DataSet&)> action) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        layout->addWidget(b);
        onEvent(b, &QToolButton::clicked, this, [this, action] {
            if (source_ && source_->dataSet()) action(*source_->dataSet());
        });
        return b;
    };
    first = button("|<", "Primeiro", [](engine::DataSet& d) { d.first(); });
    prior = button("<", "Anterior", [](engine::DataSet& d) { d.prior(); });
    next = button(">", "Próximo", [](engine::DataSet& d) { d.next(); });
    last = button(">|", "Último", [](engine::DataSet& d) { d.last(); });
    insert = button("+", "Inserir", [](engine::DataSet& d) { d.insert(); });
    remove = button("-", "Excluir", [](engine::DataSet& d) { d.remove(); });
    edit = button("^", "Alterar", [](engine::DataSet& d) { d.edit(); });
    post = button("✓", "Gravar", [](engine::DataSet& d) { d.post(); });
    cancel = button("x", "Cancelar", [](engine::DataSet& d) { d.cancel(); });
    refresh = button("↻", "Atualizar", [](engine::DataSet& d) { d.refresh(); });
    update();
}

void DBNavigator::setDataSource(engine::DataSource* s) {
    source_ = s;
    if (s && s->dataSet()) {
        for (auto signal : {&engine::DataSet::opened, &engine::DataSet::closed, &engine::DataSet::scrolled,
                            &engine::DataSet::stateChanged})
            connect(s->dataSet(), signal, this, [this] { update(); });
    }
    update();
}

void DBNavigator::update() {
    engine::DataSet* d = source_ ? source_->dataSet() : nullptr;
    const bool active = d && d->active();
    const bool editing = active && (d->state() == engine::DataSetState::Edit || d->state() == engine::DataSetState::Insert);
    const bool browsing = active && !editing;
    for (QToolButton* b : {first, prior, next, last, remove, edit}) b->setEnabled(browsing && !d->isEmpty());
    insert->setEnabled(browsing);
    refresh->setEnabled(browsing);
    post->setEnabled(editing);
    cancel->setEnabled(editing);
}

// --- wwDBLookupComboDlg ---------------------------------------------------------------------------------------------

wwDBLookupComboDlg::wwDBLookupComboDlg(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    edit = new DBEdit(this);
    button = new QToolButton(this);
    button->setText("...");
    layout->addWidget(edit);
    layout->addWidget(button);
    onEvent(button, &QToolButton::clicked, this, [this] { pick(); });
}

void wwDBLookupComboDlg::setLookup(engine::DataSet* table, const QString& keyField, QVector<engine::GridColumn> columns) {
    table_ = table;
    keyField_ = keyField;
    columns_ = std::move(columns);
}

void wwDBLookupComboDlg::pick() {
    if (!table_ || !table_->active()) return;
    QDialog list(window());
    list.setObjectName("LookupPick");
    list.setWindowTitle(caption_);
    auto* layout = new QVBoxLayout(&list);
    auto* grid = new TwwDBGrid(&list);
    grid->setObjectName("LookupGrid");
    grid->setDataSet(table_, columns_);
    if (maxHeight_ > 0) grid->setMaximumHeight(maxHeight_);
    layout->addWidget(grid);
    // A double click or Enter chooses the row; Esc leaves the field as it was.
    connect(grid, &QAbstractItemView::doubleClicked, &list, [&list] { list.done(mrOk); });
    connect(grid, &QAbstractItemView::activated, &list, [&list] { list.done(mrOk); });
    if (DialogService::instance().showModal(list) != mrOk) return;
    engine::Field* f = edit->link.field();
    if (!f || !edit->link.beginEdit()) return;
    f->setValue(table_->fieldByName(keyField_)->value());
}

} // namespace framework
