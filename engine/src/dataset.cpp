/*
 * Reads a query's rows into memory as they are needed and lets fields read and write the values of
 * one record. A Field reads through activeRecord, which is the record being calculated, the edit
 * buffer, or the current row, in that order. A DataSet prepares its reader, binds result columns
 * to fields by name, and fills rows_ in batches; a suspended reader runs again and skips the rows
 * it already gave. In Edit or Insert, changes go to buffer_. post either writes them at once or
 * queues them in pending_, and applyUpdates later runs the queued changes in one transaction.
 * Query supplies the SQL text, its parameters and the prepared statement, which is reused and
 * handed back to the connection.
 */
#include "engine/dataset.hpp"

#include "detail.hpp"

#include "engine/format.hpp"
#include "values.hpp"

#include <fleetdb/schema.hpp>

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Field and parameter names match in any letter case, so "Placa" finds a field named "PLACA".
bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Splits a list such as "A; B;;C" into "A", "B", "C": empty entries are dropped and the others
// trimmed.
QStringList splitNames(const QString& names) {
    QStringList out;
    for (const auto& n : names.split(';', Qt::SkipEmptyParts)) out << n.trimmed();
    return out;
}

bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Two nulls are equal, and a null never equals a value. Numbers that are not text compare as
// numbers, then any date compares as a date, then a number against numeric text compares as
// numbers (qint64 3 equals "3"), and anything else compares as text.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (isNullValue(a) || isNullValue(b)) return isNullValue(a) && isNullValue(b);
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA), db = b.toDouble(&okB);
    if (okA && okB && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString) return da == db;
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime) return a.toDateTime() == b.toDateTime();
    if (okA && okB) return da == db;
    return a.toString() == b.toString();
}

} // namespace

// Builds the value bound to a statement parameter for a field of the given type.
fleetdb::Value toDatabaseValue(const QVariant& v, FieldType type) {
    if (isNullValue(v)) return fleetdb::Value::null();
    switch (type) {
    case FieldType::Integer:
        return fleetdb::Value::of(static_cast<int64_t>(v.toLongLong()));
    case FieldType::Float: {
        const double d = v.toDouble();
        // A whole Float such as 42.0 binds as the integer 42, while 42.5 binds as a real. The 9e15
        // bound stays below 2^53, where every whole double is still exact.
        if (std::trunc(d) == d && std::fabs(d) < 9e15) return fleetdb::Value::of(static_cast<int64_t>(d));
        return fleetdb::Value::of(d);
    }
    case FieldType::DateTime:
    case FieldType::Date:
        return fleetdb::Value::dateTime(toDatabaseText(v.toDateTime()).toStdString());
    default:
        return fleetdb::Value::of(v.toString().toStdString());
    }
}

// --- Field -------------------------------------------------------------------------------------------------------

Field::Field(DataSet* owner, QString name, FieldType type, int size, FieldKind kind)
    : owner_(owner), name_(std::move(name)), type_(type), size_(size), kind_(kind) {}

// Only stores the link. Field::value resolves it on each read.
void Field::setLookup(DataSet* lookupDataSet, const QString& keyFields, const QString& lookupKeyFields,
                      const QString& resultField) {
    lookupDataSet_ = lookupDataSet;
    keyFields_ = keyFields;
    lookupKeyFields_ = lookupKeyFields;
    resultField_ = resultField;
}

// A lookup field has no stored value. It takes the key fields' values from the same record, in
// order, and finds resultField in the lookup dataset. A closed lookup dataset, or no active
// record, gives null.
QVariant Field::value() const {
    const auto* record = owner_->activeRecord();
    if (!record) return {};
    if (kind_ == FieldKind::Lookup) {
        if (!lookupDataSet_ || !lookupDataSet_->active()) return {};
        QVariantList keys;
        for (const auto& k : splitNames(keyFields_)) {
            const Field* key = owner_->fieldByName(k);
            // fieldByName throws when a name in keyFields is not a field of this dataset.
            keys << record->values[static_cast<size_t>(key->index_)];
        }
        return lookupDataSet_->lookup(lookupKeyFields_, keys, resultField_);
    }
    return record->values[static_cast<size_t>(index_)];
}

// Only data fields have an old value. A record started by insert has an empty original, so it
// gives null here.
QVariant Field::oldValue() const {
    const auto* record = owner_->activeRecord();
    if (!record || kind_ != FieldKind::Data || record->original.empty()) return {};
    return record->original[static_cast<size_t>(index_)];
}

// Converts the input to the field's type before storing it. Numbers and dates typed as text go
// through the application's parsers, so "2,5" sets 2.5 on a Float and 3 on an Integer.
void Field::setValue(const QVariant& raw) {
    QVariant v = raw;
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty()) v = QVariant(); // Oracle: empty text is NULL
    if (!isNullValue(v)) {
        switch (type_) {
        case FieldType::Integer:
        case FieldType::Float:
            if (v.typeId() == QMetaType::QString) {
                // parseNumber throws EngineError on text that is no number, before the ValueError
                // below is reached.
                auto n = parseNumber(v.toString());
                v = n ? QVariant(*n) : QVariant();
            }
            if (!isNullValue(v)) {
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (!ok) throw ValueError(QString("'%1' não é um valor numérico válido").arg(raw.toString().trimmed()));
                // Integer fields round to the nearest value, halves away from zero: 2.5 becomes 3
                // and -2.5 becomes -3.
                v = type_ == FieldType::Integer ? QVariant(static_cast<qint64>(std::llround(d))) : QVariant(d);
            }
            break;
        case FieldType::DateTime:
        case FieldType::Date:
            if (v.typeId() == QMetaType::QString) {
                auto t = parseDateTime(v.toString());
                v = t ? QVariant(*t) : QVariant();
            } else if (v.typeId() == QMetaType::QDate) {
                // A bare date is stored as a date and time at midnight, the one form that date
                // fields hold.
                v = QDateTime(v.toDate(), QTime(0, 0));
            }
            if (!isNullValue(v) && !v.toDateTime().isValid())
                throw ValueError(QString("'%1' não é uma data válida").arg(raw.toString().trimmed()));
            break;
        default: {
            QString s = v.toString();
            // With size 10, "ABCDEFGHIJKL" is stored as "ABCDEFGHIJ".
            if (size_ > 0 && s.size() > size_) s.truncate(size_); // a data-aware edit never lets more be typed
            v = s;
        }
        }
    }
    owner_->setFieldValue(this, v);
}

// Ignores the display format: Integer shows all its digits, Float uses the plain format, and dates
// use the short date format, with the time only when it is not midnight.
QString Field::asString() const {
    const QVariant v = value();
    if (isNullValue(v)) return {};
    switch (type_) {
    case FieldType::Integer:
        return QString::number(v.toLongLong());
    case FieldType::Float:
        return formatNumberPlain(v.toDouble());
    case FieldType::DateTime:
    case FieldType::Date:
        return formatDateTimePlain(v.toDateTime());
    default:
        return v.toString();
    }
}

// Empty text clears the field, and any other text is parsed as setValue does.
void Field::setAsString(const QString& text) { setValue(text.isEmpty() ? QVariant() : QVariant(text)); }

// Null and unparsable text give 0. Text and reals round to the nearest integer, so "7,6" gives 8.
qint64 Field::asInteger() const {
    const QVariant v = value();
    if (isNullValue(v)) return 0;
    if (v.typeId() == QMetaType::QString) {
        auto n = parseNumber(v.toString());
        return n ? static_cast<qint64>(std::llround(*n)) : 0;
    }
    return static_cast<qint64>(std::llround(v.toDouble()));
}

double Field::asFloat() const {
    const QVariant v = value();
    if (isNullValue(v)) return 0;
    if (v.typeId() == QMetaType::QString) return parseNumber(v.toString()).value_or(0);
    return v.toDouble();
}

QDateTime Field::asDateTime() const { return value().toDateTime(); }

// Text for a given value, so that grid cells can format any row's value, not only the active one.
QString Field::textFor(const QVariant& v) const {
    if (isNullValue(v)) return {};
    switch (type_) {
    case FieldType::Integer:
    case FieldType::Float:
        // A numeric field can still hold text, and that text is shown as it stands.
        if (v.typeId() == QMetaType::QString) return v.toString();
        return displayFormat_.isEmpty() ? formatNumberPlain(v.toDouble()) : formatNumber(v.toDouble(), displayFormat_);
    case FieldType::DateTime:
        return displayFormat_.isEmpty() ? formatDateTimePlain(v.toDateTime()) : formatDateTime(v.toDateTime(), displayFormat_);
    case FieldType::Date:
        // A Date field always uses the short date format unless it has a display format, so a time
        // of day is never shown.
        return formatDateTime(v.toDateTime(), displayFormat_.isEmpty() ? shortDateFormat() : displayFormat_);
    default:
        return v.toString();
    }
}

QString Field::displayText() const { return textFor(value()); }

// Numbers use the edit format, or the plain format when there is none, without the display
// format's grouping. Every other value is shown as displayText shows it.
QString Field::editText() const {
    const QVariant v = value();
    if (isNullValue(v)) return {};
    if ((type_ == FieldType::Integer || type_ == FieldType::Float) && v.typeId() != QMetaType::QString) {
        const QString f = editFormat_.isEmpty() ? QString() : editFormat_;
        return f.isEmpty() ? formatNumberPlain(v.toDouble()) : formatNumber(v.toDouble(), f);
    }
    return displayText();
}

// --- Param -------------------------------------------------------------------------------------------------------

void Param::setValue(const QVariant& v) {
    // Picks the parameter's type from the value's own type. Any other type is set as its text, so
    // a bool becomes "true".
    if (isNullValue(v)) return clear();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return setAsInteger(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return setAsFloat(v.toDouble());
    case QMetaType::QDate:
        return setAsDate(v.toDate());
    case QMetaType::QDateTime:
        return setAsDateTime(v.toDateTime());
    default:
        return setAsString(v.toString());
    }
}

// A parameter whose type matches no case binds NULL, as a null parameter does.
fleetdb::Value toDatabase(const Param& p) {
    if (p.isNull()) return fleetdb::Value::null();
    const QVariant& value_ = p.value();
    switch (p.type()) {
    case Param::Type::Integer:
        return fleetdb::Value::of(static_cast<int64_t>(value_.toLongLong()));
    case Param::Type::Float:
        return fleetdb::Value::of(value_.toDouble());
    case Param::Type::Date:
    case Param::Type::DateTime:
        return fleetdb::Value::dateTime(toDatabaseText(value_.toDateTime()).toStdString());
    case Param::Type::String:
        return fleetdb::Value::of(value_.toString().toStdString());
    default:
        return fleetdb::Value::null();
    }
}

// --- DataSet -----------------------------------------------------------------------------------------------------

DataSet::DataSet(QObject* parent) : QObject(parent) {}

// The base dataset destroys its reader. Query keeps it for the next open.
void DataSet::releaseReader(std::unique_ptr<detail::Statement> reader) { reader.reset(); }

Query::Query(QObject* parent) : DataSet(parent) {}

// connection_ is set by open. A Connection that is destroyed clears it in every dataset it holds,
// so this only unregisters from a connection that still exists.
DataSet::~DataSet() {
    if (connection_) connection_->unregisterDataSet(this);
}

// Puts a statement back in the connection's pool only when the named connection is open and
// reports the same identity as the handle the statement was prepared on. Otherwise the statement
// is destroyed here.
void DataSet::giveBack(const std::string& sql, const void* handle, std::unique_ptr<detail::Statement> statement) const {
    if (!statement) return;
    Connection* c = Connection::find(databaseName_);
    if (c && c->connected() && c->identity() == handle) c->keepStatement(sql, std::move(statement));
}

// Looks the connection up by name on each call, so a dataset follows whichever connection has that
// name now.
Connection& DataSet::connection() const {
    Connection* c = Connection::find(databaseName_);
    if (!c) throw EngineError(QString("Conexão '%1' inexistente").arg(databaseName_));
    return *c;
}

// The field's index is its position in fields_, and the same index is used in each record's
// values. Declaring a data field stops open from building fields from the result's columns.
Field* DataSet::addField(const QString& name, FieldType type, int size, FieldKind kind) {
    if (active()) throw EngineError("Não é possível criar campos com o conjunto de dados aberto");
    if (findField(name)) throw EngineError(QString("Campo '%1' duplicado").arg(name));
    auto f = std::make_unique<Field>(this, name, type, size, kind);
    f->index_ = static_cast<int>(fields_.size());
    fields_.push_back(std::move(f));
    if (kind == FieldKind::Data) userFields_ = true;
    return fields_.back().get();
}

Field* DataSet::addLookupField(const QString& name, FieldType type, int size, DataSet* lookupDataSet,
                               const QString& keyFields, const QString& lookupKeyFields, const QString& resultField) {
    Field* f = addField(name, type, size, FieldKind::Lookup);
    f->setLookup(lookupDataSet, keyFields, lookupKeyFields, resultField);
    return f;
}

Field* DataSet::addCalculatedField(const QString& name, FieldType type, int size) {
    return addField(name, type, size, FieldKind::Calculated);
}

Field* DataSet::findField(const QString& name) const {
    for (const auto& f : fields_)
        if (sameName(f->name(), name)) return f.get();
    return nullptr;
}

Field* DataSet::fieldByName(const QString& name) const {
    Field* f = findField(name);
    if (!f) throw EngineError(QString("Campo '%1' não encontrado").arg(name));
    return f;
}

// The const form shares the non-const lookup, which only chooses a record and changes nothing.
const DataSet::Record* DataSet::activeRecord() const { return const_cast<DataSet*>(this)->activeRecord(); }

// calcRecord_ wins, so a calculation or valueAt reads and writes the record it points to, even
// while the dataset is editing.
DataSet::Record* DataSet::activeRecord() {
    if (calcRecord_) return calcRecord_;
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return &buffer_;
    if (current_ >= 0 && current_ < static_cast<int>(rows_.size())) return &rows_[static_cast<size_t>(current_)];
    return nullptr;
}

// Builds one field for each result column, named after the column. These fields are marked
// automatic, and close removes them.
void DataSet::createDefaultFields(detail::Statement& st) {
    fleetdb::Cursor& s = st.cursor();
    static const QRegularExpression dateText(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$)");
    for (int c = 0; c < st.columnCount(); ++c) {
        // A column of a table takes the table's type; an expression the type of its first value.
        FieldType type = FieldType::String;
        int size = 0;
        if (const fleetdb::Column* column = s.origin(c)) {
            size = column->size;
            switch (column->type) {
            case fleetdb::ColumnType::Text:
                // Text longer than 255 becomes Memo. Every column type not handled above, integers
                // among them, becomes Float.
                type = size > 255 ? FieldType::Memo : FieldType::String;
                break;
            case fleetdb::ColumnType::DateTime:
            case fleetdb::ColumnType::Date:
                type = FieldType::DateTime;
                break;
            default:
                type = FieldType::Float;
            }
        } else if (peekedRow_) {
            switch (s.type(c)) {
            case fleetdb::CellType::Integer:
            case fleetdb::CellType::Real:
                type = FieldType::Float;
                break;
            case fleetdb::CellType::Text:
                // Text in the database's date format ('YYYY-MM-DD HH:MM:SS') makes the column a
                // date.
                type = dateText.match(QString::fromStdString(s.text(c))).hasMatch() ? FieldType::DateTime : FieldType::String;
                break;
            default:
                break;
            }
        }
        auto f = std::make_unique<Field>(this, QString::fromStdString(st.columnName(c)), type, size, FieldKind::Data);
        f->automatic_ = true;
        f->index_ = static_cast<int>(fields_.size());
        fields_.push_back(std::move(f));
    }
}

// Sets columnOfField_: the result column for each data field, and -1 for lookup and calculated
// fields. fetchMore uses it to fill each record.
void DataSet::bindFieldColumns(detail::Statement& st) {
    const bool declared = std::any_of(fields_.begin(), fields_.end(),
                                      [](const auto& f) { return f->kind() == FieldKind::Data; });
    if (!declared) {
        // Keep declared lookup and calculated fields after the result's columns.
        std::vector<std::unique_ptr<Field>> extra = std::move(fields_);
        fields_.clear();
        createDefaultFields(st);
        for (auto& f : extra) {
            f->index_ = static_cast<int>(fields_.size());
            fields_.push_back(std::move(f));
        }
    }
    // Result columns by name in any letter case, read once: a table has dozens of them. Of two columns with the
    // same name, the last one counts.
    QHash<QString, int> columns;
    for (int c = 0; c < st.columnCount(); ++c) columns.insert(QString::fromStdString(st.columnName(c)).toCaseFolded(), c);
    columnOfField_.assign(fields_.size(), -1);
    for (const auto& f : fields_) {
        if (f->kind() != FieldKind::Data) continue;
        const auto column = columns.constFind(f->name().toCaseFolded());
        // Every declared data field must be a column of the result, or opening fails.
        if (column == columns.cend()) throw EngineError(QString("Campo '%1' não encontrado no resultado").arg(f->name()));
        columnOfField_[static_cast<size_t>(f->index())] = *column;
    }
}

// Converts one cell to the field's type. A null cell is null for every type.
QVariant detail::readColumn(const fleetdb::Cursor& row, int column, FieldType fieldType) {
    const fleetdb::CellType type = row.type(column);
    if (type == fleetdb::CellType::Null) return {};
    switch (fieldType) {
    case FieldType::Integer:
        return QVariant(static_cast<qint64>(row.integer(column)));
    case FieldType::Float:
        if (type == fleetdb::CellType::Text) {
            bool ok = false;
            const double d = QString::fromStdString(row.text(column)).toDouble(&ok);
            // Numeric text is read with a dot for decimals. Text that does not parse is stored as
            // null.
            return ok ? QVariant(d) : QVariant();
        }
        return QVariant(row.real(column));
    case FieldType::DateTime:
    case FieldType::Date: {
        auto t = fromDatabaseText(QString::fromStdString(row.text(column)));
        return t ? QVariant(*t) : QVariant();
    }
    default:
        // A number in a text field is shown in the application's plain form, so the real 2.5
        // becomes "2,5".
        if (type == fleetdb::CellType::Real || type == fleetdb::CellType::Integer) return formatNumberPlain(row.real(column));
        return QString::fromStdString(row.text(column));
    }
}

// Sets each calculated field to null and runs onCalcFields once for the record, with calcRecord_
// pointing at it so that Field::setValue writes into it. Without a handler, or with no calculated
// field, nothing changes.
void DataSet::computeCalculated(Record& record) {
    if (!onCalcFields) return;
    bool any = false;
    for (const auto& f : fields_)
        if (f->kind() == FieldKind::Calculated) {
            record.values[static_cast<size_t>(f->index())] = QVariant();
            any = true;
        }
    if (!any) return;
    // The previous target is saved and put back, also when the handler throws, so a calculation
    // started inside valueAt returns to the right record.
    Record* saved = calcRecord_;
    calcRecord_ = &record;
    try {
        onCalcFields(*this);
    } catch (...) {
        calcRecord_ = saved;
        throw;
    }
    calcRecord_ = saved;
}

// Stores a value that Field::setValue has already converted.
void DataSet::setFieldValue(Field* field, const QVariant& v) {
    // During a calculation the value goes straight into the record: no state check and no signal.
    if (calcRecord_) {
        calcRecord_->values[static_cast<size_t>(field->index())] = v;
        return;
    }
    if (field->kind() == FieldKind::Lookup) throw EngineError(QString("O campo '%1' não pode ser alterado").arg(field->displayLabel()));
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw EngineError("O conjunto de dados não está em modo de edição ou inserção");
    // Setting a calculated field while editing does not mark the record modified and does not run
    // the calculation again.
    if (field->kind() == FieldKind::Calculated) {
        buffer_.values[static_cast<size_t>(field->index())] = v;
        emit fieldChanged(field);
        return;
    }
    buffer_.values[static_cast<size_t>(field->index())] = v;
    modified_ = true;
    computeCalculated(buffer_);
    emit fieldChanged(field);
}

// Only a closed dataset is refused. Browse, Edit and Insert all pass.
void DataSet::checkBrowse(const char* action) const {
    if (state_ == DataSetState::Inactive)
        throw EngineError(QString("Não é possível %1: o conjunto de dados está fechado").arg(action));
}

// Opening an open dataset does nothing. The fields must be declared before the first open, because
// addField refuses while open.
void DataSet::open() {
    if (active()) return;
    Connection& c = connection();
    connection_ = &c;
    auto reader = prepareRead();
    reader->expectRows(rowsWanted_);
    // The first row is read now: its values type the columns that are expressions.
    peekedRow_ = reader->columnCount() > 0 && reader->step();
    // peeked_ makes the first fetchMore take this row instead of stepping again.
    peeked_ = true;
    bindFieldColumns(*reader);
    reader_ = std::move(reader);
    rows_.clear();
    pending_.clear();
    allFetched_ = false;
    suspended_ = false;
    recordCount_.reset();
    dbRowsFetched_ = 0;
    state_ = DataSetState::Browse;
    // Registered before the first read, so the connection can suspend or close this dataset from
    // then on.
    c.registerDataSet(this);
    try {
        // Reads the row already peeked. A failure undoes the opening, and the dataset stays
        // closed.
        fetchUntil(0);
    } catch (...) {
        reader_.reset();
        state_ = DataSetState::Inactive;
        c.unregisterDataSet(this);
        throw;
    }
    // The first row is current, or none when the result is empty. bof_ is true either way.
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    emit opened();
    emit rowsReset();
    emit stateChanged();
    if (afterOpen) afterOpen(*this);
    emit scrolled();
    if (afterScroll) afterScroll(*this);
}

// Closing a closed dataset does nothing.
void DataSet::close() {
    if (!active()) return;
    if (reader_) releaseReader(std::move(reader_));
    // Fields the result made go with it; declared ones stay.
    std::vector<std::unique_ptr<Field>> kept;
    for (auto& f : fields_)
        if (!f->automatic_) kept.push_back(std::move(f));
    fields_ = std::move(kept);
    // The declared fields that remain are numbered again from 0, so their indexes match the
    // records of the next open.
    for (size_t i = 0; i < fields_.size(); ++i) fields_[i]->index_ = static_cast<int>(i);
    reader_.reset();
    rows_.clear();
    pending_.clear();
    buffer_ = Record{};
    modified_ = false;
    current_ = -1;
    bof_ = eof_ = true;
    allFetched_ = false;
    suspended_ = false;
    state_ = DataSetState::Inactive;
    // Cached lookup results refer to rows that are gone.
    lookupCache_.clear();
    if (connection_) connection_->unregisterDataSet(this);
    emit rowsReset();
    emit closed();
    emit stateChanged();
    if (afterClose) afterClose(*this);
}

void DataSet::refresh() {
    close();
    open();
}

// Resets the reader so that it holds no snapshot or read lock while the application waits. Does
// nothing once every row is read or when already suspended.
void DataSet::suspendReading() {
    if (!reader_ || allFetched_ || suspended_) return;
    reader_->reset();
    peeked_ = false; // a row looked at but not taken is read again
    suspended_ = true;
}

// Reads up to count more rows and returns how many it read. It returns 0 when closed or when every
// row is read.
int DataSet::fetchMore(int count) {
    if (!active() || allFetched_ || !reader_) return 0;
    if (suspended_) {
        // The statement runs again on the database as it is now; the rows already shown are passed over.
        try {
            // dbRowsFetched_ counts only rows that came from the database, not rows inserted here.
            // With 40 rows read, the first 40 steps are skipped and row 41 is read next.
            for (int skipped = 0; skipped < dbRowsFetched_; ++skipped) {
                // The result now has no more rows than were already shown, so there is nothing
                // more to read.
                if (!reader_->step()) {
                    suspended_ = false;
                    allFetched_ = true;
                    releaseReader(std::move(reader_));
                    return 0;
                }
            }
        } catch (...) {
            // Passed over in part (the connection was lost, say): the next read passes over them all again.
            reader_->reset();
            throw;
        }
        suspended_ = false;
    }
    const int first = static_cast<int>(rows_.size());
    int read = 0;
    const auto appended = [&] {
        // Rows left to read keep the statement's snapshot until the event loop is back; then it is let go.
        if (!allFetched_ && connection_) connection_->readerPending();
        if (read > 0) emit rowsAppended(first, first + read - 1);
    };
    const fleetdb::Cursor& st = reader_->cursor();
    try {
        while (read < count) {
            // Takes the row open peeked, when there is one, before stepping further.
            const bool row = peeked_ ? peekedRow_ : reader_->step();
            peeked_ = false;
            if (!row) {
                allFetched_ = true;
                releaseReader(std::move(reader_)); // its read lock goes with it
                break;
            }
            Record r;
            r.values.resize(fields_.size());
            for (const auto& f : fields_) {
                const int col = columnOfField_[static_cast<size_t>(f->index())];
                if (col >= 0) r.values[static_cast<size_t>(f->index())] = detail::readColumn(st, col, f->type());
            }
            // The original copy gives Field::oldValue and the OLD_ parameters of applyUpdates the
            // values as read.
            r.original = r.values;
            computeCalculated(r);
            rows_.push_back(std::move(r));
            ++read;
            ++dbRowsFetched_;
        }
    } catch (...) {
        // A read that failed midway (a lost connection) keeps the rows it gave, shown; the next one goes on from
        // there, the statement's cursor declared again past them.
        appended();
        throw;
    }
    appended();
    return read;
}

// Reads until the 0-based row exists or every row is read. fetchUntil(0) on an empty list reads
// one row, and a negative row reads nothing.
void DataSet::fetchUntil(int row) {
    while (static_cast<int>(rows_.size()) <= row && !allFetched_) fetchMore(row + 1 - static_cast<int>(rows_.size()));
}

// Moving away from a record posts its changes when there are any, and otherwise leaves the edit.
void DataSet::leaveEditing() {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        if (modified_) post();
        else cancel();
    }
}

// scrolled and afterScroll only fire when the current row actually changes.
void DataSet::setCurrent(int row, bool notify) {
    const bool moved = row != current_;
    current_ = row;
    if (notify && moved) {
        emit scrolled();
        if (afterScroll) afterScroll(*this);
    }
}

// Goes to the first row held in memory. The statement does not run again.
void DataSet::first() {
    checkBrowse("posicionar");
    leaveEditing();
    fetchUntil(0);
    bof_ = true;
    eof_ = rows_.empty();
    setCurrent(rows_.empty() ? -1 : 0);
}

// At the last row, next only sets eof_ and the position stays where it is.
void DataSet::next() {
    checkBrowse("posicionar");
    leaveEditing();
    fetchUntil(current_ + 1);
    if (current_ + 1 < static_cast<int>(rows_.size())) {
        bof_ = false;
        eof_ = false;
        setCurrent(current_ + 1);
    } else {
        eof_ = true;
    }
}

void DataSet::prior() {
    checkBrowse("posicionar");
    leaveEditing();
    if (current_ > 0) {
        eof_ = false;
        bof_ = false;
        setCurrent(current_ - 1);
    } else {
        bof_ = true;
    }
}

// Reads every remaining row, 1000 at a time, before moving to the last one.
void DataSet::last() {
    checkBrowse("posicionar");
    leaveEditing();
    while (!allFetched_) fetchMore(1000);
    eof_ = true;
    bof_ = rows_.empty();
    setCurrent(static_cast<int>(rows_.size()) - 1);
}

// A record being inserted counts, so a dataset with no rows is not empty while in Insert.
bool DataSet::isEmpty() {
    if (!active()) return true;
    fetchUntil(0);
    return rows_.empty() && state_ != DataSetState::Insert;
}

// n is 1-based and clamped to the rows read. With 5 rows all read, setRecNo(9) goes to row index
// 4, and setRecNo(0) goes to index 0.
void DataSet::setRecNo(int n) {
    checkBrowse("posicionar");
    leaveEditing();
    fetchUntil(n - 1);
    if (rows_.empty()) return;
    const int row = std::clamp(n - 1, 0, static_cast<int>(rows_.size()) - 1);
    bof_ = row == 0;
    eof_ = false;
    setCurrent(row);
}

// Before every row is read, the count asks the database once and is cached. post and remove keep
// the cached count up to date.
int DataSet::recordCount() {
    if (!active()) return 0;
    if (allFetched_ || !reader_) return static_cast<int>(rows_.size());
    if (!recordCount_) {
        // Counted once by the database, then kept in step with this dataset's own inserts and deletes.
        int cached = 0;
        // Queued inserts are not in the database yet and queued deletes still are. With 100 rows
        // counted, 2 pending inserts and 1 pending delete, the count is 101.
        for (const auto& p : pending_) cached += p.kind == Pending::Kind::Insert ? 1 : p.kind == Pending::Kind::Delete ? -1 : 0;
        recordCount_ = static_cast<int>(reader_->countRows()) + cached;
    }
    return *recordCount_;
}

// Searches from the first row, reading more rows as needed, and makes the first match current. A
// missing value compares as null. Without a match it returns false and the position stays where it
// was.
bool DataSet::locate(const QString& fieldNames, const QVariantList& values) {
    checkBrowse("localizar");
    leaveEditing();
    const QStringList names = splitNames(fieldNames);
    std::vector<const Field*> fields;
    // An unknown field name throws before any row is searched.
    for (const auto& n : names) fields.push_back(fieldByName(n));
    for (int row = 0;; ++row) {
        fetchUntil(row);
        if (row >= static_cast<int>(rows_.size())) return false;
        bool match = true;
        for (size_t k = 0; k < fields.size() && match; ++k)
            match = sameValue(valueAt(row, fields[k]), k < static_cast<size_t>(values.size()) ? values[static_cast<int>(k)] : QVariant());
        if (match) {
            bof_ = eof_ = false;
            setCurrent(row);
            return true;
        }
    }
}

// Matches as locate does, but returns resultField of the first matching row without moving or
// leaving an edit. It returns null when closed or when no row matches.
QVariant DataSet::lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultField) {
    if (!active()) return {};
    const QStringList names = splitNames(keyFields);
    std::vector<const Field*> keys;
    for (const auto& n : names) keys.push_back(fieldByName(n));
    const Field* result = fieldByName(resultField);
    for (int row = 0;; ++row) {
        fetchUntil(row);
        if (row >= static_cast<int>(rows_.size())) return {};
        bool match = true;
        for (size_t k = 0; k < keys.size() && match; ++k)
            match = sameValue(valueAt(row, keys[k]), k < static_cast<size_t>(keyValues.size()) ? keyValues[static_cast<int>(k)] : QVariant());
        if (match) return valueAt(row, result);
    }
}

// Points calcRecord_ at the row for the time of one read, so lookup and other fields read that row
// and not the current one.
QVariant DataSet::valueAt(int row, const Field* field) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
    auto* self = const_cast<DataSet*>(this);
    Record* saved = self->calcRecord_;
    self->calcRecord_ = const_cast<Record*>(&rows_[static_cast<size_t>(row)]);
    QVariant v;
    try {
        v = field->value();
    } catch (...) {
        self->calcRecord_ = saved;
        throw;
    }
    self->calcRecord_ = saved;
    return v;
}

QString DataSet::displayTextAt(int row, const Field* field) const { return field->textFor(valueAt(row, field)); }

// Copies the current row into the buffer, including its original values. An empty dataset starts
// an insert instead.
void DataSet::edit() {
    checkBrowse("editar");
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
    if (isEmpty()) return insert(); // editing an empty dataset starts a new record
    buffer_ = rows_[static_cast<size_t>(current_)];
    state_ = DataSetState::Edit;
    modified_ = false;
    emit stateChanged();
    if (afterEdit) afterEdit(*this);
}

// An edit in progress is posted or cancelled first. The new record goes in at the current row's
// position, pushing that row down, or at 0 when there is no current row.
void DataSet::insert() {
    checkBrowse("inserir");
    leaveEditing();
    buffer_ = Record{};
    buffer_.values.resize(fields_.size());
    insertAt_ = current_ < 0 ? 0 : current_;
    state_ = DataSetState::Insert;
    modified_ = false;
    // Calculated fields get their values before the handlers see the new record.
    computeCalculated(buffer_);
    emit stateChanged();
    if (afterInsert) afterInsert(*this);
    emit scrolled();
    if (afterScroll) afterScroll(*this);
}

// beforePost may throw to stop the post. Required data fields are checked after it, so beforePost
// can still fill them.
void DataSet::post() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    if (beforePost) beforePost(*this);
    for (const auto& f : fields_) {
        if (f->kind() == FieldKind::Data && f->required() && isNullValue(buffer_.values[static_cast<size_t>(f->index())]))
            throw EngineError(QString("O campo '%1' deve ser informado.").arg(f->displayLabel()));
    }
    const bool inserting = state_ == DataSetState::Insert;
    if (cachedUpdates_) {
        if (inserting) {
            pending_.push_back({Pending::Kind::Insert, buffer_, insertAt_});
        } else {
            // A row that already has a queued insert or modify keeps that entry, with the new
            // values, so an inserted row that is edited before applyUpdates is still inserted.
            auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.row == current_ && p.kind != Pending::Kind::Delete; });
            if (it != pending_.end()) it->record = buffer_;
            else pending_.push_back({Pending::Kind::Modify, buffer_, current_});
        }
    } else {
        writeRecord(buffer_, inserting); // a refusal keeps the record in editing, nothing lost
        buffer_.original = buffer_.values;
    }
    int row = current_;
    if (inserting) {
        if (recordCount_) ++*recordCount_;
        row = std::clamp(insertAt_, 0, static_cast<int>(rows_.size()));
        // Queued rows at or after the insert position move down one. A queued modify on row 3,
        // after an insert at row 2, is now for row 4.
        for (auto& p : pending_)
            if (p.row >= row && &p != &pending_.back()) ++p.row;
        rows_.insert(rows_.begin() + row, buffer_);
        if (cachedUpdates_) pending_.back().row = row;
    } else {
        rows_[static_cast<size_t>(row)] = buffer_;
    }
    state_ = DataSetState::Browse;
    modified_ = false;
    lookupCache_.clear();
    current_ = row;
    if (inserting) emit rowsReset();
    else emit rowChanged(row);
    emit stateChanged();
    if (afterPost) afterPost(*this);
}

// Drops the buffer and leaves the stored rows as they were.
void DataSet::cancel() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    const bool inserting = state_ == DataSetState::Insert;
    state_ = DataSetState::Browse;
    modified_ = false;
    buffer_ = Record{};
    emit stateChanged();
    if (inserting) emit rowsReset();
    if (afterCancel) afterCancel(*this);
}

// Removing while inserting only cancels the new record. An edit is cancelled first, then the
// stored current row is deleted.
void DataSet::remove() {
    checkBrowse("excluir");
    if (state_ == DataSetState::Insert) return cancel();
    if (state_ == DataSetState::Edit) cancel();
    if (isEmpty()) throw EngineError("Não há registro para excluir");
    Record& r = rows_[static_cast<size_t>(current_)];
    if (cachedUpdates_) {
        auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.row == current_; });
        // A row whose insert was queued never reached the database, so dropping that entry is
        // enough. Otherwise the row is queued for deletion with its original values.
        const bool wasInserted = it != pending_.end() && it->kind == Pending::Kind::Insert;
        if (it != pending_.end()) pending_.erase(it);
        // The delete entry has row -1, so it is never shifted and never matched by row again.
        if (!wasInserted) pending_.push_back({Pending::Kind::Delete, r, -1});
        for (auto& p : pending_)
            if (p.row > current_) --p.row;
    } else {
        deleteRecord(r);
    }
    rows_.erase(rows_.begin() + current_);
    if (recordCount_) --*recordCount_;
    lookupCache_.clear();
    // When the last row is deleted, current_ moves back to the new last row. An empty dataset ends
    // with -1.
    fetchUntil(current_); // the next record takes the deleted one's place, as in a list
    if (current_ >= static_cast<int>(rows_.size())) current_ = static_cast<int>(rows_.size()) - 1;
    eof_ = rows_.empty();
    emit rowsReset();
    emit scrolled();
    if (afterScroll) afterScroll(*this);
}

// writeRecord and deleteRecord refuse. post and remove call them only when cached updates are off.
void DataSet::writeRecord(Record&, bool) { throw EngineError("Não é possível alterar um conjunto de dados somente leitura"); }

void DataSet::deleteRecord(Record&) { throw EngineError("Não é possível alterar um conjunto de dados somente leitura"); }

// Runs each queued change in order, using the insert, modify or delete SQL for its kind, all in
// one transaction. If any change fails, the transaction is rolled back and every change stays
// queued.
void DataSet::applyUpdates() {
    if (pending_.empty()) return;
    if (!updateObject_) throw EngineError("Não há comandos de atualização para gravar as alterações");
    Connection& c = connection();
    Connection::Transaction unit(c);
    for (const auto& p : pending_) {
        const QString& sql = p.kind == Pending::Kind::Insert   ? updateObject_->insertSql
                             : p.kind == Pending::Kind::Modify ? updateObject_->modifySql
                                                               : updateObject_->deleteSql;
        if (sql.trimmed().isEmpty()) throw EngineError("Não há comando de atualização para esta alteração");
        detail::Statement st(c, sql.toStdString());
        for (const auto& name : st.parameters()) {
            // The first character of the name, its marker, is dropped. "OLD_ID" binds the original
            // value of field ID, and "ID" binds the new one.
            QString param = QString::fromStdString(name).mid(1);
            const bool old = param.startsWith("OLD_", Qt::CaseInsensitive);
            const Field* f = findField(old ? param.mid(4) : param);
            if (!f || f->kind() != FieldKind::Data) continue; // unknown names stay NULL
            const auto& source = old ? p.record.original : p.record.values;
            const QVariant v = source.empty() ? QVariant() : source[static_cast<size_t>(f->index())];
            st.bind(name, toDatabaseValue(v, f->type()));
        }
        st.execute();
    }
    unit.commit();
    // Once committed, the rows that remain treat their current values as the original ones.
    for (auto& p : pending_)
        if (p.row >= 0 && p.row < static_cast<int>(rows_.size())) rows_[static_cast<size_t>(p.row)].original = rows_[static_cast<size_t>(p.row)].values;
    pending_.clear();
}

void DataSet::cancelUpdates() {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) cancel();
    // Restore changed rows first, while the row numbers still hold; then drop inserted rows from the
    // bottom up, and bring deleted ones back.
    std::vector<int> inserted;
    for (const auto& p : pending_) {
        if (p.kind == Pending::Kind::Modify && p.row >= 0 && p.row < static_cast<int>(rows_.size())) {
            Record& r = rows_[static_cast<size_t>(p.row)];
            for (const auto& f : fields_)
                if (f->kind() == FieldKind::Data) r.values[static_cast<size_t>(f->index())] = r.original[static_cast<size_t>(f->index())];
            computeCalculated(r);
        } else if (p.kind == Pending::Kind::Insert) {
            inserted.push_back(p.row);
        }
    }
    // Inserted rows are removed from the highest index down, so that each removal leaves the lower
    // indexes valid.
    std::sort(inserted.rbegin(), inserted.rend());
    for (int row : inserted)
        if (row >= 0 && row < static_cast<int>(rows_.size())) rows_.erase(rows_.begin() + row);
    for (const auto& p : pending_)
        if (p.kind == Pending::Kind::Delete) rows_.push_back(p.record);
    pending_.clear();
    // Positions have changed, so the count is asked for again when it is next needed.
    recordCount_.reset();
    current_ = std::min(current_, static_cast<int>(rows_.size()) - 1);
    if (current_ < 0 && !rows_.empty()) current_ = 0;
    emit rowsReset();
}

// --- Query -------------------------------------------------------------------------------------------------------

void Query::setSql(const QString& text) {
    // A trailing newline does not make an extra line: "a\nb\n" is stored as two lines, and sqlText
    // gives back "a\nb\n".
    sql_ = text.split('\n');
    if (!sql_.isEmpty() && sql_.last().isEmpty()) sql_.removeLast();
}

QString Query::sqlText() const { return sql_.isEmpty() ? QString() : sql_.join('\n') + '\n'; }

// Rebuilds the parameter list from the statement's names whenever the SQL changes. This also drops
// any values set for the earlier SQL.
void Query::syncParams() {
    if (paramsSynced_ && sql_ == paramsFor_) return; // an unchanged list shares its data: a cheap compare
    paramsFor_ = sql_;
    paramsSynced_ = true;
    params_.clear();
    try {
        for (const auto& name : fleetdb::translateOracle(sqlText().toStdString())->parameters)
            params_.emplace_back(QString::fromStdString(name).mid(1));
    } catch (const std::exception&) {
        // An untranslatable text has no parameters; opening it reports why.
    }
}

std::vector<Param>& Query::params() {
    syncParams();
    return params_;
}

// Syncs the list first, so a parameter can be set right after setSql. Names match in any letter
// case.
Param& Query::paramByName(const QString& name) {
    syncParams();
    for (auto& p : params_)
        if (sameName(p.name(), name)) return p;
    throw EngineError(QString("Parâmetro '%1' não encontrado").arg(name));
}

// Hands back whichever statement the query still holds: the open reader or the kept one.
Query::~Query() {
    giveBack(preparedText_, preparedOn_, reader_ ? std::move(reader_) : std::move(prepared_));
}

// Reuses the query's own statement while its SQL and session are unchanged. Otherwise it returns
// that statement to the pool and takes one with the same text from the pool, or prepares a new
// one. Every parameter is bound again on each open.
std::unique_ptr<detail::Statement> Query::prepareRead() {
    syncParams();
    std::unique_ptr<detail::Statement> st;
    fleetdb::Session& db = detail::session(connection());
    if (prepared_ && preparedFor_ == sql_ && preparedOn_ == &db) {
        st = std::move(prepared_);
        st->clearBindings();
    } else {
        giveBack(preparedText_, preparedOn_, std::move(prepared_));
        preparedText_ = sqlText().toStdString();
        st = connection().takeStatement(preparedText_);
        if (!st) st = std::make_unique<detail::Statement>(db, preparedText_);
        preparedFor_ = sql_;
        preparedOn_ = &db;
    }
    for (const auto& p : params_) st->bind(p.name().toStdString(), toDatabase(p));
    return st;
}

// Resets the reader rather than destroying it, so the next open of the same SQL can reuse it.
void Query::releaseReader(std::unique_ptr<detail::Statement> reader) {
    reader->reset();
    prepared_ = std::move(reader);
}

// Runs the SQL once on a statement of its own that is never pooled, and returns what execute
// reports.
qint64 Query::execSql() {
    syncParams();
    detail::Statement st(connection(), sqlText().toStdString());
    for (const auto& p : params_) st.bind(p.name().toStdString(), toDatabase(p));
    return st.execute();
}

} // namespace engine
