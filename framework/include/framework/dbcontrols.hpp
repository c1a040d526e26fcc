// Data-aware controls: each shows one field of its data source's current record and hands what the user
// types back to that field. An edit hands its text over when the focus leaves it, then its exit handler runs.
#pragma once

#include <engine/error.hpp>
#include <engine/gridmodel.hpp>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

#include <functional>

class QButtonGroup;

namespace framework {

// What links a control to a field: it follows the dataset's record, state and changes.
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(QWidget* control, std::function<void()> refresh);
    void setDataSource(engine::DataSource* source);
    engine::DataSource* dataSource() const { return source_; }
    void setDataField(const QString& name);
    const QString& dataField() const { return fieldName_; }
    engine::DataSet* dataSet() const { return source_ ? source_->dataSet() : nullptr; }
    // The field, when the dataset is open and has it.
    engine::Field* field() const;
    // Puts the dataset into editing when the source allows it; false when it cannot be edited.
    bool beginEdit() const;
    void refresh() { if (refresh_) refresh_(); }

private:
    void attach();
    QWidget* control_;
    std::function<void()> refresh_;
    QPointer<engine::DataSource> source_;
    QPointer<engine::DataSet> connectedTo_;
    QString fieldName_;
};

// Entering an edit from the keyboard (Tab, Enter, a shortcut, or as the window's first control) selects its
// whole text, so that typing replaces it; a click places the cursor. Coming back to a window that was left
// keeps the selection as it was.
class EntrySelection {
public:
    void focusIn(QLineEdit* edit, Qt::FocusReason reason);
    void focusOut(Qt::FocusReason reason);

private:
    bool leftWithWindow_ = false;
};

class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    FieldLink link{this, [this] { showField(); }};
    void setDataSource(engine::DataSource* s) { link.setDataSource(s); }
    void setDataField(const QString& f) { link.setDataField(f); }
    // Hands the typed text to the field now (as leaving the control does); throws the field's conversion error
    // (engine::ValueError), the text staying typed.
    void updateRecord();
    // Typed text that has not reached the field yet (it did not fit, or the control has not been left).
    bool hasTypedText() const { return editing_; }
    // Drops the typed text: the control shows its field again.
    void discardTyped();
    // What the window calls the field: the caption of the label beside the control, else the field's name.
    QString caption() const;

signals:
    // The exit handler: runs after the text reached the field.
    void exited();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showField();

private:
    bool editing_ = false;
    EntrySelection entry_;
};

// Tells the user that the text typed into `edit` is no value of its field, naming the field.
void refuseTyped(DBEdit* edit, const engine::ValueError& error);

class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);
    FieldLink link{this, [this] { setText(link.field() ? link.field()->displayText() : QString()); }};
    void setDataSource(engine::DataSource* s) { link.setDataSource(s); }
    void setDataField(const QString& f) { link.setDataField(f); }
};

class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    FieldLink link{this, [this] { showField(); }};
    void setDataSource(engine::DataSource* s) { link.setDataSource(s); }
    void setDataField(const QString& f) { link.setDataField(f); }
    void setMaxLength(int n) { maxLength_ = n; }
    void updateRecord();

signals:
    void exited();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    int maxLength_ = 0;
    bool showing_ = false;
};

// A list of another dataset's rows: shows `listField`, writes `keyField` of the chosen row into the field.
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);
    FieldLink link{this, [this] { showField(); }};
    void setDataSource(engine::DataSource* s) { link.setDataSource(s); }
    void setDataField(const QString& f) { link.setDataField(f); }
    void setListSource(engine::DataSet* list, const QString& keyField, const QString& listField);
    void showPopup() override;
    void hidePopup() override;

signals:
    // The list closed (its "close up" event).
    void closedUp();

private:
    void fill();
    void showField();
    QPointer<engine::DataSet> list_;
    QString keyField_, listField_;
    bool filling_ = false;
    bool popupShown_ = false;
};

// A date (dd/mm/yyyy) or date-and-time (dd/mm/yyyy hh:nn:ss) edit with an input mask. A date-and-time edit takes
// a day typed without its time as that day.
class DBDateTimeEdit : public DBEdit {
    Q_OBJECT
    Q_PROPERTY(bool withTime READ withTime WRITE setWithTime)
public:
    explicit DBDateTimeEdit(QWidget* parent = nullptr, bool withTime = true);
    bool withTime() const { return withTime_; }
    // A field that holds a day shows no mask for a time.
    void setWithTime(bool withTime);

private:
    bool withTime_ = true;
};

class DBRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    DBRadioGroup(const QStringList& items, const QStringList& values, QWidget* parent = nullptr);
    explicit DBRadioGroup(QWidget* parent = nullptr) : DBRadioGroup({}, {}, parent) {}
    // The items shown and the value each one stands for.
    void setItems(const QStringList& items, const QStringList& values);
    FieldLink link{this, [this] { showField(); }};
    void setDataSource(engine::DataSource* s) { link.setDataSource(s); }
    void setDataField(const QString& f) { link.setDataField(f); }
    int itemIndex() const;

private:
    void showField();
    QStringList values_;
    QButtonGroup* group_;
};

// A number edit (not data-aware) that shows its value with a display format.
class NumericEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumericEdit(QWidget* parent = nullptr);
    void setDisplayFormat(const QString& f);
    // What the control holds; typed text counts as soon as it is a number, since a button that takes no focus
    // may read the value before the control is left.
    double value() const;
    void setValue(double v);

signals:
    // The user moved on to another control of the window; not when the window closes or another window
    // takes the focus.
    void exited();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString format_;
    double value_ = 0;
    bool typed_ = false;
    EntrySelection entry_;
};

class DBNavigator : public QWidget {
    Q_OBJECT
public:
    explicit DBNavigator(QWidget* parent = nullptr);
    void setDataSource(engine::DataSource* s);
    QToolButton *first, *prior, *next, *last, *insert, *remove, *edit, *post, *cancel, *refresh;

private:
    void update();
    QPointer<engine::DataSource> source_;
};

// A code edit with a button that picks a row of a lookup dataset and writes its key into the field.
class wwDBLookupComboDlg : public QWidget {
    Q_OBJECT
public:
    explicit wwDBLookupComboDlg(QWidget* parent = nullptr);
    DBEdit* edit;
    QToolButton* button;
    void setDataSource(engine::DataSource* s) { edit->setDataSource(s); }
    void setDataField(const QString& f) { edit->setDataField(f); }
    void setLookup(engine::DataSet* table, const QString& keyField, QVector<engine::GridColumn> columns);
    // The pick list's caption and the most its rows may take in height (0: no limit).
    void setListCaption(const QString& caption) { caption_ = caption; }
    void setListMaxHeight(int pixels) { maxHeight_ = pixels; }
    // Shows the pick list modally; a confirmed row's key goes into the field.
    void pick();

private:
    QString caption_ = "Pesquisa";
    int maxHeight_ = 0;
    QPointer<engine::DataSet> table_;
    QString keyField_;
    QVector<engine::GridColumn> columns_;
};

} // namespace framework
