/*
 * Exposes a DataSet's fetched rows as a flat Qt table model over the columns marked visible. It
 * keeps its own row count rows_ in step with the dataset's signals: appended rows become row
 * inserts, a reset or reopen() rebuilds the model, a changed row repaints, and a scroll re-emits
 * the current row. Qt's lazy loading drives reading through canFetchMore and fetchMore. Cells read
 * values straight from the dataset by row and field name, and numbers are formatted when their
 * column has a format. The dataset's 1-based record number maps to the 0-based currentRow.
 */
#include "engine/gridmodel.hpp"

#include "engine/format.hpp"

namespace engine {

GridModel::GridModel(DataSet* dataSet, QVector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), dataSet_(dataSet) {
    for (const auto& c : columns)
        if (c.visible) visible_.push_back(c);
    // Rows that opening already read are counted at once; a closed dataset shows no rows.
    rows_ = dataSet->active() ? dataSet->fetchedCount() : 0;
    connect(dataSet, &DataSet::rowsAppended, this, [this](int first, int last) {
        // Appends ending below rows_ are already counted, and first is clamped to rows_ so only
        // new rows are inserted: with rows_ = 10, first = 8 and last = 14, rows 10..14 are
        // inserted and rows_ becomes 15.
        if (last < rows_) return;
        beginInsertRows({}, std::max(first, rows_), last);
        rows_ = last + 1;
        endInsertRows();
    });
    connect(dataSet, &DataSet::rowsReset, this, [this] {
        beginResetModel();
        rows_ = dataSet_ && dataSet_->active() ? dataSet_->fetchedCount() : 0;
        endResetModel();
    });
    connect(dataSet, &DataSet::rowChanged, this, [this](int row) {
        // Only rows the view already knows are repainted; later rows reach it through
        // rowsAppended.
        if (row < rows_) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(dataSet, &DataSet::scrolled, this, [this] { emit currentRowChanged(currentRow()); });
}

// The same rebuild the rowsReset handler does, run on demand.
void GridModel::reopen() {
    beginResetModel();
    rows_ = dataSet_ && dataSet_->active() ? dataSet_->fetchedCount() : 0;
    endResetModel();
}

// One column per visible field, taking the field's size or 10 when the size is not positive, with
// an empty format.
QVector<GridColumn> GridModel::columnsOf(const DataSet& d) {
    QVector<GridColumn> out;
    for (const auto& f : d.fields())
        if (f->visible()) out.push_back({f->name(), f->displayLabel(), f->size() > 0 ? f->size() : 10, {}, true});
    return out;
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(visible_.size()); }

// Resolves the column's field by name on each call; null for no dataset or a column out of range.
const Field* GridModel::fieldOf(int column) const {
    if (!dataSet_ || column < 0 || column >= visible_.size()) return nullptr;
    return dataSet_->findField(visible_[column].field);
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !dataSet_) return {};
    const Field* f = fieldOf(index.column());
    if (!f) return {};
    if (role == Qt::DisplayRole) {
        const QVariant v = dataSet_->valueAt(index.row(), f);
        const QString& format = visible_[index.column()].format;
        // The column format applies only to Float or Integer fields with a non-null value; null
        // numbers and other types go through the field's textFor.
        if (!format.isEmpty() && (f->type() == FieldType::Float || f->type() == FieldType::Integer) && v.isValid() && !v.isNull())
            return formatNumber(v.toDouble(), format);
        return f->textFor(v);
    }
    if (role == Qt::TextAlignmentRole) {
        // A nonzero alignment set on the column wins; otherwise numbers go right and the rest
        // left, always vertically centred.
        if (const int a = visible_[index.column()].alignment) return QVariant::fromValue(Qt::AlignVCenter | Qt::Alignment(a));
        const bool number = f->type() == FieldType::Float || f->type() == FieldType::Integer;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role == Qt::EditRole) return dataSet_->valueAt(index.row(), f);
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= visible_.size()) return {};
    // A header alignment is given only when the column sets one; every role other than alignment
    // and display returns an empty value.
    if (role == Qt::TextAlignmentRole && visible_[section].titleAlignment)
        return QVariant::fromValue(Qt::AlignVCenter | Qt::Alignment(visible_[section].titleAlignment));
    if (role != Qt::DisplayRole) return {};
    return visible_[section].title;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable; // grids over lists never edit
}

bool GridModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && dataSet_ && dataSet_->active() && !dataSet_->allFetched();
}

void GridModel::fetchMore(const QModelIndex& parent) {
    // Opening read a row already: the first step only tops the rows up to a batch.
    if (canFetchMore(parent)) dataSet_->fetchMore(rows_ < batch_ ? batch_ - rows_ : batch_);
}

// recNo is 1-based, so record 1 is row 0; -1 means no open dataset.
int GridModel::currentRow() const { return dataSet_ && dataSet_->active() ? dataSet_->recNo() - 1 : -1; }

void GridModel::setCurrentRow(int row) {
    // Negative rows and the row already current are ignored, so setRecNo is not called without a
    // move.
    if (!dataSet_ || !dataSet_->active() || row < 0 || row == currentRow()) return;
    dataSet_->setRecNo(row + 1);
}

} // namespace engine
