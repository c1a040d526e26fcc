// Table datasets: one table by name, with an order, a filter, a master and writes by key.
#include "engine/dataset.hpp"

#include "detail.hpp"

#include "engine/format.hpp"
#include "values.hpp"

#include <fleetdb/schema.hpp>

#include <QRegularExpression>

#include <cmath>

namespace engine {
namespace {

// Accepts a name or schema.name, each part starting with a letter or underscore followed by
// letters, digits, _, $ or #; only text passing this is pasted into SQL.
const QRegularExpression& identifier() {
    static const QRegularExpression re(R"(^[A-Za-z_][A-Za-z0-9_$#]*(\.[A-Za-z_][A-Za-z0-9_$#]*)?$)");
    return re;
}

struct TableName {
    QString schema, name;
};

// Unqualified names get the default schema TRIVO_FRO, and both parts are uppercased: "fro.veiculo"
// gives FRO and VEICULO, "veiculo" gives TRIVO_FRO and VEICULO.
TableName splitTableName(const QString& qualified) {
    if (!identifier().match(qualified).hasMatch())
        throw EngineError(QString("Nome de tabela inválido: '%1'").arg(qualified));
    const int dot = static_cast<int>(qualified.indexOf('.'));
    if (dot < 0) return {"TRIVO_FRO", qualified.toUpper()};
    return {qualified.left(dot).toUpper(), qualified.mid(dot + 1).toUpper()};
}


// The filter language of the record card: field comparisons with literals, AND, OR, NOT, parentheses and
// IS [NOT] NULL. Field names must be the dataset's own; literals become bound values.
class FilterParser {
public:
    // Literals are appended to the caller's values vector, and placeholder numbers follow its
    // size, so terms added to the same vector later keep distinct numbers.
    FilterParser(const QString& text, const DataSet& d, std::vector<fleetdb::Value>& values)
        : text_(text), dataSet_(d), values_(values) {
        tokenize();
    }

    // The whole token list must be consumed; leftover tokens such as a stray ')' fail.
    QString parse() {
        QString sql = expression();
        if (pos_ < tokens_.size()) fail();
        return sql;
    }

private:
    struct Tok {
        enum Kind { Word, Number, String, Op, Open, Close } kind;
        QString text;
    };

    [[noreturn]] void fail() const { throw EngineError(QString("Filtro inválido: %1").arg(text_)); }

    void tokenize() {
        int i = 0;
        const int n = static_cast<int>(text_.size());
        while (i < n) {
            const QChar c = text_[i];
            if (c.isSpace()) {
                ++i;
            } else if (c == '(' || c == ')') {
                tokens_.push_back({c == '(' ? Tok::Open : Tok::Close, c});
                ++i;
            } else if (c == '\'') {
                // Inside quotes a doubled quote is one quote character ('it''s' gives it's);
                // reaching the end before the closing quote fails.
                QString s;
                ++i;
                for (;;) {
                    if (i >= n) fail();
                    if (text_[i] == '\'') {
                        if (i + 1 < n && text_[i + 1] == '\'') {
                            s += '\'';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    s += text_[i++];
                }
                tokens_.push_back({Tok::String, s});
            } else if (c.isDigit() || ((c == '-' || c == '.') && i + 1 < n && text_[i + 1].isDigit())) {
                int j = i + 1;
                while (j < n && (text_[j].isDigit() || text_[j] == '.')) ++j;
                tokens_.push_back({Tok::Number, text_.mid(i, j - i)});
                i = j;
            } else if (c.isLetter() || c == '_') {
                int j = i + 1;
                while (j < n && (text_[j].isLetterOrNumber() || text_[j] == '_')) ++j;
                tokens_.push_back({Tok::Word, text_.mid(i, j - i)});
                i = j;
            } else {
                // Two-character operators come first so "<=" is not read as "<" followed by "=".
                static const char* ops[] = {"<>", "<=", ">=", "!=", "=", "<", ">"};
                bool matched = false;
                for (const char* op : ops) {
                    if (text_.mid(i, static_cast<int>(qstrlen(op))) == op) {
                        tokens_.push_back({Tok::Op, op});
                        i += static_cast<int>(qstrlen(op));
                        matched = true;
                        break;
                    }
                }
                // Any other character, such as a lone '-' or '*', makes the whole filter invalid.
                if (!matched) fail();
            }
        }
    }

    bool word(const char* w) const {
        return pos_ < tokens_.size() && tokens_[pos_].kind == Tok::Word && tokens_[pos_].text.compare(w, Qt::CaseInsensitive) == 0;
    }

    // OR binds loosest, then AND, then NOT, parentheses and comparisons; each pair is
    // parenthesised, so "A=1 OR B=2 AND C=3" becomes "(A = :F1 OR (B = :F2 AND C = :F3))".
    QString expression() {
        QString left = term();
        while (word("OR")) {
            ++pos_;
            left = "(" + left + " OR " + term() + ")";
        }
        return left;
    }

    QString term() {
        QString left = factor();
        while (word("AND")) {
            ++pos_;
            left = "(" + left + " AND " + factor() + ")";
        }
        return left;
    }

    QString factor() {
        if (pos_ >= tokens_.size()) fail();
        if (word("NOT")) {
            ++pos_;
            return "(NOT " + factor() + ")";
        }
        if (tokens_[pos_].kind == Tok::Open) {
            ++pos_;
            QString inner = expression();
            if (pos_ >= tokens_.size() || tokens_[pos_].kind != Tok::Close) fail();
            ++pos_;
            return "(" + inner + ")";
        }
        if (tokens_[pos_].kind != Tok::Word) fail();
        const Field* field = dataSet_.findField(tokens_[pos_].text);
        // Only a Data field of this dataset is allowed, and its own name is written out rather
        // than the typed text, so no raw user text reaches the SQL.
        if (!field || field->kind() != FieldKind::Data) fail();
        ++pos_;
        if (word("IS")) {
            ++pos_;
            bool negated = false;
            if (word("NOT")) {
                negated = true;
                ++pos_;
            }
            if (!word("NULL")) fail();
            ++pos_;
            return field->name() + (negated ? " IS NOT NULL" : " IS NULL");
        }
        if (pos_ >= tokens_.size() || tokens_[pos_].kind != Tok::Op) fail();
        // "!=" is written as "<>".
        QString op = tokens_[pos_].text == "!=" ? "<>" : tokens_[pos_].text;
        ++pos_;
        if (pos_ >= tokens_.size()) fail();
        const Tok& lit = tokens_[pos_++];
        if (lit.kind == Tok::Number) {
            bool ok = false;
            const double d = lit.text.toDouble(&ok);
            if (!ok) fail();
            // Whole values below 9e15 in magnitude bind as int64, so "10" and "10.0" bind as
            // integer 10, while "2.5" binds as a double.
            values_.push_back(std::trunc(d) == d && std::fabs(d) < 9e15 ? fleetdb::Value::of(static_cast<int64_t>(d))
                                                                         : fleetdb::Value::of(d));
        } else if (lit.kind == Tok::String) {
            values_.push_back(fleetdb::Value::of(lit.text.toStdString()));
        } else {
            fail();
        }
        // The placeholder is the vector's new size, so the first literal bound is :F1.
        return field->name() + " " + op + " :F" + QString::number(values_.size());
    }

    QString text_;
    const DataSet& dataSet_;
    std::vector<fleetdb::Value>& values_;
    std::vector<Tok> tokens_;
    size_t pos_ = 0;
};

} // namespace

// A new filter text re-reads only when filtering is on and the table is open.
void Table::setFilter(const QString& f) {
    if (f == filter_) return;
    filter_ = f;
    if (filtered_ && active()) refresh();
}

// Switching filtering on or off re-reads whenever the table is open.
void Table::setFiltered(bool on) {
    if (on == filtered_) return;
    filtered_ = on;
    if (active()) refresh();
}

// Connections to any previous master are dropped first; master and detail names are split on ';'
// and paired by position.
void Table::setMaster(DataSet* master, const QString& masterFields, const QString& detailFields) {
    if (master_) disconnect(master_, nullptr, this, nullptr);
    master_ = master;
    masterFields_ = masterFields.split(';', Qt::SkipEmptyParts);
    detailFields_ = detailFields.split(';', Qt::SkipEmptyParts);
    if (!master) return;
    // Each master scroll re-reads the detail rows for the new master row.
    connect(master, &DataSet::scrolled, this, [this] {
        if (active()) refresh();
    });
    // A detail goes with its master: closed with it, and open again when the master reopens (a refresh, a new
    // filter) after it had been open.
    connect(master, &DataSet::opened, this, [this] {
        if (active()) refresh();
        else if (closedWithMaster_) open();
        closedWithMaster_ = false;
    });
    connect(master, &DataSet::closed, this, [this] {
        // Remembers whether the detail was open, so the master's next opened signal reopens it
        // only in that case.
        closedWithMaster_ = active();
        close();
    });
}

void Table::createDefaultFields(detail::Statement&) {
    // Fields come from the table itself, so that dates and sizes keep their kinds.
}

// Data fields in their fields_ order; lookup reads result columns by this same order.
QString Table::selectList() const {
    QStringList names;
    for (const auto& f : fields_)
        if (f->kind() == FieldKind::Data) names << f->name();
    return names.join(", ");
}

// Filter terms are bound first, then master terms, so numbering continues across both; with the
// master closed or empty, each master value binds NULL and "= NULL" matches no row, and pairs
// beyond the shorter name list are ignored.
QString Table::whereClause(detail::Bindings& values) const {
    QStringList terms;
    if (filtered_ && !filter_.trimmed().isEmpty()) terms << FilterParser(filter_, *this, values).parse();
    if (master_) {
        for (int i = 0; i < detailFields_.size() && i < masterFields_.size(); ++i) {
            const Field* detail = fieldByName(detailFields_[i].trimmed());
            QVariant v;
            if (master_->active() && !master_->isEmpty()) v = master_->fieldByName(masterFields_[i].trimmed())->value();
            values.push_back(toDatabaseValue(v, detail->type()));
            terms << detail->name() + " = :F" + QString::number(values.size());
        }
    }
    return terms.isEmpty() ? QString() : " WHERE " + terms.join(" AND ");
}

std::unique_ptr<detail::Statement> Table::prepareRead() {
    const TableName t = splitTableName(tableName_);
    fleetdb::Session& db = detail::session(connection());
    // The table's columns, to make or to check the fields.
    const fleetdb::Table* model = fleetdb::findTable(t.schema.toStdString(), t.name.toStdString());
    if (!model) throw EngineError(QString("Tabela '%1' inexistente").arg(tableName_));
    // If any Data field was declared, the declared fields are checked against the table; otherwise
    // the fields are built from its columns.
    const bool declared = std::any_of(fields_.begin(), fields_.end(), [](const auto& f) { return f->kind() == FieldKind::Data; });
    if (!declared) {
        // Fields of other kinds already present are kept, appended after the table's columns with
        // index_ renumbered to their new positions.
        std::vector<std::unique_ptr<Field>> extra = std::move(fields_);
        fields_.clear();
        for (const fleetdb::Column& c : model->columns) {
            const QString name = QString::fromStdString(c.name);
            // Mapping: DateTime and Date keep their kinds, AutoKey becomes Integer, Text over 255
            // becomes Memo and otherwise String, and every other column type becomes Float.
            FieldType type = FieldType::Float;
            const int size = c.size;
            // An AutoKey column is never required, since the insert leaves it to the database when
            // empty.
            const bool required = c.notNull && c.type != fleetdb::ColumnType::AutoKey;
            switch (c.type) {
            case fleetdb::ColumnType::DateTime:
                type = FieldType::DateTime;
                break;
            case fleetdb::ColumnType::Date:
                type = FieldType::Date;
                break;
            case fleetdb::ColumnType::AutoKey:
                type = FieldType::Integer;
                break;
            case fleetdb::ColumnType::Text:
                type = size > 255 ? FieldType::Memo : FieldType::String;
                break;
            default:
                type = FieldType::Float;
            }
            auto f = std::make_unique<Field>(this, name, type, size, FieldKind::Data);
            f->automatic_ = true;
            f->setRequired(required);
            f->index_ = static_cast<int>(fields_.size());
            fields_.push_back(std::move(f));
        }
        for (auto& f : extra) {
            f->index_ = static_cast<int>(fields_.size());
            fields_.push_back(std::move(f));
        }
    } else {
        for (const auto& f : fields_) {
            if (f->kind() != FieldKind::Data) continue;
            // A declared field must exist in the table under its uppercased name, or the read
            // fails before any SQL runs.
            const bool exists = model->column(f->name().toUpper().toStdString()) != nullptr;
            if (!exists) throw EngineError(QString("Campo '%1' não encontrado na tabela %2").arg(f->name(), tableName_));
        }
    }

    detail::Bindings values;
    QString sql = "SELECT " + selectList() + " FROM " + t.schema + "." + t.name + whereClause(values);
    QStringList order;
    // The order comes from indexFieldNames_ (';' separated), falling back to the primary key; with
    // neither, no ORDER BY is added.
    for (const auto& name : indexFieldNames_.split(';', Qt::SkipEmptyParts)) order << fieldByName(name.trimmed())->name();
    if (order.isEmpty())
        for (const auto& k : model->primaryKey) order << QString::fromStdString(k);
    if (!order.isEmpty()) sql += " ORDER BY " + order.join(", ");
    // readText_ and readOn_ are kept so the reader can be given back under the same text;
    // takeStatement hands out a waiting statement for this text when there is one, else a new one
    // is made.
    readText_ = sql.toStdString();
    readOn_ = &db;
    auto st = connection().takeStatement(readText_);
    if (!st) st = std::make_unique<detail::Statement>(db, readText_);
    // Parameters F1, F2... are bound in the order whereClause pushed the values.
    for (size_t i = 0; i < values.size(); ++i) st->bind("F" + std::to_string(i + 1), values[i]);
    return st;
}

Table::Table(QObject* parent) : DataSet(parent) {}

// The open reader goes back to the connection when the table is destroyed.
Table::~Table() { giveBack(readText_, readOn_, std::move(reader_)); }

void Table::releaseReader(std::unique_ptr<detail::Statement> reader) { giveBack(readText_, readOn_, std::move(reader)); }

void Table::writeRecord(Record& record, bool inserting) {
    const TableName t = splitTableName(tableName_);
    fleetdb::Session& db = detail::session(connection());
    const fleetdb::Table* model = fleetdb::findTable(t.schema.toStdString(), t.name.toStdString());
    // Values go as parameters :F1, :F2... of statements in the module's dialect, so that either database runs them.
    auto run = [&](const QString& sql, const std::vector<std::pair<const Field*, QVariant>>& bound) {
        detail::Statement st(db, sql.toStdString());
        for (size_t i = 0; i < bound.size(); ++i)
            st.bind("F" + std::to_string(i + 1), toDatabaseValue(bound[i].second, bound[i].first->type()));
        st.execute();
    };
    if (inserting) {
        QStringList cols, marks;
        std::vector<std::pair<const Field*, QVariant>> bound;
        for (const auto& f : fields_) {
            if (f->kind() != FieldKind::Data) continue;
            const QVariant& v = record.values[static_cast<size_t>(f->index())];
            const fleetdb::Column* c = model ? model->column(f->name().toStdString()) : nullptr;
            // An AutoKey column with no value is left out of the insert so the database assigns
            // the key.
            if (c && c->type == fleetdb::ColumnType::AutoKey && (!v.isValid() || v.isNull())) continue;
            cols << f->name();
            bound.emplace_back(f.get(), v);
            marks << ":F" + QString::number(bound.size());
        }
        run("INSERT INTO " + t.schema + "." + t.name + " (" + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")", bound);
        // The key the database assigned shows in the record.
        if (model)
            for (const auto& c : model->columns)
                if (c.type == fleetdb::ColumnType::AutoKey)
                    if (Field* f = findField(QString::fromStdString(c.name)); f && record.values[static_cast<size_t>(f->index())].isNull())
                        record.values[static_cast<size_t>(f->index())] = QVariant(static_cast<qint64>(db.lastInsertKey(*model, c)));
        // Cached lookups may hold values from before the write, so each insert, update and delete
        // empties the cache.
        lookupCache_.clear();
        return;
    }
    // Updates find the row only by primary key, so a table without one cannot be changed.
    if (!model || model->primaryKey.empty()) throw EngineError(QString("A tabela %1 não tem chave para alterar registros").arg(tableName_));
    QStringList sets;
    std::vector<std::pair<const Field*, QVariant>> bound;
    for (const auto& f : fields_) {
        if (f->kind() != FieldKind::Data) continue;
        const size_t i = static_cast<size_t>(f->index());
        const QVariant& now = record.values[i];
        // Without an original copy, was is an invalid QVariant, so every field holding a value is
        // written.
        const QVariant& was = record.original.empty() ? QVariant() : record.original[i];
        if (now == was) continue;
        bound.emplace_back(f.get(), now);
        sets << f->name() + " = :F" + QString::number(bound.size());
    }
    // When no field changed, no statement runs.
    if (sets.isEmpty()) return;
    QStringList where;
    // The key is matched on its original values, so a row whose key was edited is still found;
    // numbering follows the SET terms, so with two changed fields the first key is :F3.
    for (const auto& k : model->primaryKey) {
        const Field* f = fieldByName(QString::fromStdString(k));
        bound.emplace_back(f, record.original[static_cast<size_t>(f->index())]);
        where << f->name() + " = :F" + QString::number(bound.size());
    }
    run("UPDATE " + t.schema + "." + t.name + " SET " + sets.join(", ") + " WHERE " + where.join(" AND "), bound);
    lookupCache_.clear();
}

void Table::deleteRecord(Record& record) {
    const TableName t = splitTableName(tableName_);
    const fleetdb::Table* model = fleetdb::findTable(t.schema.toStdString(), t.name.toStdString());
    // Deletes find the row only by primary key, and match on its original values.
    if (!model || model->primaryKey.empty()) throw EngineError(QString("A tabela %1 não tem chave para excluir registros").arg(tableName_));
    QStringList where;
    std::vector<std::pair<const Field*, QVariant>> bound;
    for (const auto& k : model->primaryKey) {
        const Field* f = fieldByName(QString::fromStdString(k));
        bound.emplace_back(f, record.original[static_cast<size_t>(f->index())]);
        where << f->name() + " = :F" + QString::number(bound.size());
    }
    detail::Statement del(connection(), ("DELETE FROM " + t.schema + "." + t.name + " WHERE " + where.join(" AND ")).toStdString());
    for (size_t i = 0; i < bound.size(); ++i)
        del.bind("F" + std::to_string(i + 1), toDatabaseValue(bound[i].second, bound[i].first->type()));
    del.execute();
    lookupCache_.clear();
}

QVariant Table::lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultField) {
    if (!active()) return {};
    // The cache key joins the uppercased key names, the uppercased result field and each value's
    // text with '|': keys "id", result "nome", values [7] give "ID|NOME|7".
    QString cacheKey = keyFields.toUpper() + "|" + resultField.toUpper();
    for (const auto& v : keyValues) cacheKey += "|" + v.toString();
    if (auto it = lookupCache_.find(cacheKey); it != lookupCache_.end()) return it->second;

    // One row, read by key: a lookup never reads the whole table.
    const TableName t = splitTableName(tableName_);
    const QStringList keys = keyFields.split(';', Qt::SkipEmptyParts);
    QStringList where;
    std::vector<fleetdb::Value> values;
    for (int i = 0; i < keys.size(); ++i) {
        const Field* f = fieldByName(keys[i].trimmed());
        const QVariant v = i < keyValues.size() ? keyValues[i] : QVariant();
        // A missing or null key value returns empty at once, with no query and nothing cached.
        if (!v.isValid() || v.isNull()) return {};
        values.push_back(toDatabaseValue(v, f->type()));
        where << f->name() + " = :K" + QString::number(i + 1);
    }
    const Field* result = fieldByName(resultField);
    detail::Statement st(connection(),
                                ("SELECT " + selectList() + " FROM " + t.schema + "." + t.name + " WHERE " + where.join(" AND ")).toStdString());
    for (size_t i = 0; i < values.size(); ++i) st.bind("K" + std::to_string(i + 1), values[i]);
    QVariant found;
    // Only the first matching row is read.
    if (st.step()) {
        Record r;
        r.values.resize(fields_.size());
        int column = 0;
        for (const auto& f : fields_)
            if (f->kind() == FieldKind::Data) r.values[static_cast<size_t>(f->index())] = detail::readColumn(st.cursor(), column++, f->type());
        r.original = r.values;
        // Calculated fields are filled on the temporary record, and calcRecord_ points at it while
        // result->value() reads; the previous record is restored afterwards, on an exception too.
        computeCalculated(r);
        Record* saved = calcRecord_;
        calcRecord_ = &r;
        try {
            found = result->value();
        } catch (...) {
            calcRecord_ = saved;
            throw;
        }
        calcRecord_ = saved;
    }
    // A key with no matching row is cached as an invalid value as well, so it is not read again
    // until the next write.
    lookupCache_[cacheKey] = found;
    return found;
}

} // namespace engine
