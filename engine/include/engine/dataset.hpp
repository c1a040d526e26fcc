// Datasets: queries with named parameters and table datasets, with fields, record states, events, lookup
// and calculated fields, and cached updates. Rows are read from the database as they are needed.
#pragma once

#include "engine/connection.hpp"
#include "engine/error.hpp"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>


#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class DataSet;

enum class FieldType { Integer, Float, String, Memo, DateTime, Date };
enum class FieldKind { Data, Lookup, Calculated };

class Field {
public:
    Field(DataSet* owner, QString name, FieldType type, int size, FieldKind kind);

    const QString& name() const { return name_; }
    FieldType type() const { return type_; }
    FieldKind kind() const { return kind_; }
    int size() const { return size_; }
    int index() const { return index_; }
    DataSet* dataSet() const { return owner_; }

    bool required() const { return required_; }
    void setRequired(bool r) { required_ = r; }
    QString displayLabel() const { return label_.isEmpty() ? name_ : label_; }
    void setDisplayLabel(const QString& l) { label_ = l; }
    QString displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& f) { displayFormat_ = f; }
    QString editFormat() const { return editFormat_; }
    void setEditFormat(const QString& f) { editFormat_ = f; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    // Lookup: the value of `resultField` in `lookupDataSet` where `lookupKeyFields` equal this dataset's
    // `keyFields` (';'-separated lists).
    void setLookup(DataSet* lookupDataSet, const QString& keyFields, const QString& lookupKeyFields,
                   const QString& resultField);
    DataSet* lookupDataSet() const { return lookupDataSet_; }
    const QString& keyFields() const { return keyFields_; }
    const QString& lookupKeyFields() const { return lookupKeyFields_; }
    const QString& lookupResultField() const { return resultField_; }

    // The current record's value (null QVariant for no value).
    QVariant value() const;
    void setValue(const QVariant& v);
    void clear() { setValue(QVariant()); }
    bool isNull() const { return !value().isValid() || value().isNull(); }
    QVariant oldValue() const;

    QString asString() const;
    void setAsString(const QString& text); // converts by the field's type; throws EngineError
    qint64 asInteger() const;
    double asFloat() const;
    // The value as a number, nullopt when the field is empty (as the operations take what the user left blank).
    std::optional<double> asOptionalFloat() const { return isNull() ? std::nullopt : std::optional<double>(asFloat()); }
    QDateTime asDateTime() const;

    // Text for showing (display format) and for editing (edit format).
    QString displayText() const;
    QString editText() const;
    QString textFor(const QVariant& v) const;

private:
    friend class DataSet;
    friend class Table;
    DataSet* owner_;
    QString name_;
    FieldType type_;
    int size_;
    FieldKind kind_;
    int index_ = -1;
    bool automatic_ = false; // made from a result rather than declared
    bool required_ = false;
    bool visible_ = true;
    QString label_, displayFormat_, editFormat_;
    QPointer<DataSet> lookupDataSet_;
    QString keyFields_, lookupKeyFields_, resultField_;
};

// A parameter of a query, typed as it is bound.
class Param {
public:
    enum class Type { Unknown, Integer, Float, String, Date, DateTime };
    explicit Param(QString name) : name_(std::move(name)) {}
    const QString& name() const { return name_; }
    Type type() const { return type_; }
    const QVariant& value() const { return value_; }
    bool isNull() const { return !value_.isValid() || value_.isNull(); }

    void setAsInteger(qint64 v) { set(Type::Integer, v); }
    void setAsFloat(double v) { set(Type::Float, v); }
    void setAsString(const QString& v) { set(Type::String, v); }
    void setAsDate(const QDate& v) { set(Type::Date, QDateTime(v, QTime(0, 0))); }
    void setAsDateTime(const QDateTime& v) { set(Type::DateTime, v); }
    void setValue(const QVariant& v); // typed by the value
    void clear() { set(Type::Unknown, QVariant()); }

private:
    void set(Type t, const QVariant& v) {
        type_ = t;
        value_ = v;
    }
    QString name_;
    Type type_ = Type::Unknown;
    QVariant value_;
};

enum class DataSetState { Inactive, Browse, Edit, Insert };

// The statements that write a query's cached rows: ":COLUMN" takes the new value, ":OLD_COLUMN" the value as
// read.
struct UpdateSql {
    QString insertSql, modifySql, deleteSql;
};

class DataSet : public QObject {
    Q_OBJECT
public:
    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // Connection by name, in any letter case.
    void setDatabaseName(const QString& name) { databaseName_ = name; }
    const QString& databaseName() const { return databaseName_; }
    Connection& connection() const;

    // Fields declared before opening are kept (and checked against the result); otherwise the result's
    // columns make the fields.
    Field* addField(const QString& name, FieldType type, int size = 0, FieldKind kind = FieldKind::Data);
    Field* addLookupField(const QString& name, FieldType type, int size, DataSet* lookupDataSet,
                          const QString& keyFields, const QString& lookupKeyFields, const QString& resultField);
    Field* addCalculatedField(const QString& name, FieldType type, int size = 0);
    Field* findField(const QString& name) const;
    Field* fieldByName(const QString& name) const; // throws EngineError when there is none
    const std::vector<std::unique_ptr<Field>>& fields() const { return fields_; }

    void open();
    // The rows a grid shows of this dataset at once: the next opening asks the database for that many first
    // (0: the database's own first batch).
    void setRowsWanted(int rows) { rowsWanted_ = rows; }
    void close();
    bool active() const { return state_ != DataSetState::Inactive; }
    void setActive(bool a) { a ? open() : close(); }
    DataSetState state() const { return state_; }
    // Closes and opens again, keeping nothing of the rows read.
    void refresh();

    // Navigation. Reads rows from the database only as far as needed.
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty();
    int recNo() const { return current_ + 1; } // 1-based; 0 when empty
    void setRecNo(int n);
    // Number of rows, counted without reading them all.
    int recordCount();
    bool locate(const QString& fieldNames, const QVariantList& values);
    // The value of `resultField` in the row whose `keyFields` equal `keyValues`, without moving the cursor.
    virtual QVariant lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultField);

    // Records.
    void edit();
    void insert();
    void post();
    void cancel();
    void remove();
    bool modified() const { return modified_; }

    // Rows read so far, and reading more (for a grid).
    int fetchedCount() const { return static_cast<int>(rows_.size()); }
    // Lets go of the rows not read yet, so that the dataset pins no snapshot of the database: the next read
    // runs the statement again and passes over the rows already read.
    void suspendReading();
    bool allFetched() const { return allFetched_; }
    int fetchMore(int count);
    QVariant valueAt(int row, const Field* field) const;
    QString displayTextAt(int row, const Field* field) const;

    // Events the windows hook.
    std::function<void(DataSet&)> afterOpen, afterClose, afterScroll, afterInsert, beforePost, afterPost, afterCancel,
        afterEdit, onCalcFields;

    // Cached updates (queries).
    void setCachedUpdates(bool on) { cachedUpdates_ = on; }
    bool cachedUpdates() const { return cachedUpdates_; }
    void setUpdateObject(UpdateSql* u) { updateObject_ = u; }
    UpdateSql* updateObject() const { return updateObject_; }
    bool updatesPending() const { return !pending_.empty(); }
    // Writes the cached rows with the update object's statements in one atomic unit; on failure nothing is
    // written and every row stays pending, unchanged.
    void applyUpdates();
    // Drops the cached changes and restores the rows as read.
    void cancelUpdates();

signals:
    void opened();
    void closed();
    void scrolled();
    void stateChanged();
    void fieldChanged(engine::Field* field);
    void rowsAppended(int first, int last);
    void rowsReset();
    void rowChanged(int row);

protected:
    struct Record {
        std::vector<QVariant> values; // one per field (lookups are resolved when read)
        std::vector<QVariant> original; // data values as read, for updates by key
    };

    // The statement that reads the rows, prepared and bound; subclasses build it.
    virtual std::unique_ptr<detail::Statement> prepareRead() = 0;
    // Takes back a reading statement that is done (read to the end, or the dataset closed).
    virtual void releaseReader(std::unique_ptr<detail::Statement> reader);
    // Hands a statement this dataset no longer needs to its connection, for the next dataset reading the same
    // text; dropped when the connection is gone or holds another handle now.
    void giveBack(const std::string& sql, const void* handle, std::unique_ptr<detail::Statement> statement) const;
    // Writes a posted record (table datasets); queries without cached updates are read-only.
    virtual void writeRecord(Record& record, bool inserting);
    virtual void deleteRecord(Record& record);
    // Fields a result makes when none were declared.
    virtual void createDefaultFields(detail::Statement& st);

    void computeCalculated(Record& record);
    void checkBrowse(const char* action) const;
    void bindFieldColumns(detail::Statement& st);

    QString databaseName_ = "data_base";
    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<int> columnOfField_; // result column of each data field
    std::vector<Record> rows_;
    std::unique_ptr<detail::Statement> reader_;
    bool allFetched_ = false;
    int rowsWanted_ = 0;
    int current_ = -1;
    bool eof_ = true, bof_ = true;
    DataSetState state_ = DataSetState::Inactive;
    Record buffer_;          // the record being edited or inserted
    int insertAt_ = -1;      // where an inserted record goes
    bool modified_ = false;
    bool userFields_ = false;
    Record* calcRecord_ = nullptr; // the record whose calculated fields are being computed
    std::optional<int> recordCount_;
    bool cachedUpdates_ = false;
    UpdateSql* updateObject_ = nullptr;
    struct Pending {
        enum class Kind { Insert, Modify, Delete } kind;
        Record record;
        int row; // -1 for a deleted row
    };
    std::vector<Pending> pending_;
    mutable std::map<QString, QVariant> lookupCache_;
    QPointer<Connection> connection_;

    friend class Field;
    friend class Connection;
    const Record* activeRecord() const;
    Record* activeRecord();
    void setFieldValue(Field* field, const QVariant& v);
    int dbRowsFetched_ = 0;
    bool peeked_ = false, peekedRow_ = false;
    bool suspended_ = false; // the reader was reset with rows left to read

private:
    void fetchUntil(int row);
    void setCurrent(int row, bool notify = true);
    // Leaving the record by moving: a changed record is posted, an unchanged one cancelled.
    void leaveEditing();
};

class Query : public DataSet {
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr);
    ~Query() override;

    // The statement as lines, as the windows build it.
    QStringList& sql() { return sql_; }
    void setSql(const QString& text);
    QString sqlText() const;

    // Parameters by name in any letter case; throws EngineError for a name the statement does not have.
    Param& paramByName(const QString& name);
    std::vector<Param>& params();

    // Runs a statement that returns no rows; returns the rows changed.
    qint64 execSql();

protected:
    std::unique_ptr<detail::Statement> prepareRead() override;
    void releaseReader(std::unique_ptr<detail::Statement> reader) override;

private:
    void syncParams();
    // The statement stays prepared while the text is the same: reopening only binds and steps.
    std::unique_ptr<detail::Statement> prepared_;
    QStringList preparedFor_;
    std::string preparedText_;
    const void* preparedOn_ = nullptr;
    QStringList sql_;
    QStringList paramsFor_;
    bool paramsSynced_ = false;
    std::vector<Param> params_;
};

class Table : public DataSet {
    Q_OBJECT
public:
    explicit Table(QObject* parent = nullptr);
    ~Table() override;

    void setTableName(const QString& name) { tableName_ = name; }
    const QString& tableName() const { return tableName_; }
    // Order, as ';'-separated field names.
    void setIndexFieldNames(const QString& names) { indexFieldNames_ = names; }
    // A filter such as "(codigo_pneu = 123)", applied when `filtered` is on. Only field names, comparisons,
    // literals, AND, OR, NOT and IS [NOT] NULL are accepted; values are bound, never pasted. An open table
    // reads its rows again when what it shows changes.
    void setFilter(const QString& f);
    const QString& filter() const { return filter_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }
    // Master-detail: the rows whose `detailFields` equal the master's current `masterFields`.
    void setMaster(DataSet* master, const QString& masterFields, const QString& detailFields);

    QVariant lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultField) override;

protected:
    std::unique_ptr<detail::Statement> prepareRead() override;
    void releaseReader(std::unique_ptr<detail::Statement> reader) override;
    void writeRecord(Record& record, bool inserting) override;
    void deleteRecord(Record& record) override;
    void createDefaultFields(detail::Statement& st) override;

private:
    QString selectList() const;
    // The condition of the rows read, with the values it binds.
    QString whereClause(detail::Bindings& values) const;
    QString tableName_, indexFieldNames_, filter_;
    std::string readText_; // what the reading statement runs, and on which handle
    const void* readOn_ = nullptr;
    bool filtered_ = false;
    QPointer<DataSet> master_;
    bool closedWithMaster_ = false;
    QStringList masterFields_, detailFields_;
};

} // namespace engine
