// A grid's view of a dataset: the columns the window sets, rows read as the grid scrolls, and the grid's
// current row kept in step with the dataset's current record.
#pragma once

#include "engine/dataset.hpp"

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

namespace engine {

struct GridColumn {
    QString field;
    QString title;
    int widthChars = 10;
    QString format; // display format for this column; empty: the field's own
    bool visible = true;
    int widthPixels = 0;   // when set, the width in pixels instead of characters
    int alignment = 0;     // Qt::Alignment of the cells; 0: numbers right, the rest left
    int titleAlignment = 0; // Qt::Alignment of the title; 0: the grid's own
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridModel(DataSet* dataSet, QVector<GridColumn> columns, QObject* parent = nullptr);

    // Rows read per step while the grid scrolls.
    void setBatchSize(int rows) { batch_ = rows; }
    // The dataset was opened again (same columns): the rows start over.
    void reopen();

    DataSet* dataSet() const { return dataSet_; }
    const QVector<GridColumn>& columns() const { return visible_; }
    // Columns from the dataset's visible fields, when the window sets none.
    static QVector<GridColumn> columnsOf(const DataSet& d);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The grid's current row is the dataset's current record; moving either moves the other.
    int currentRow() const;
    void setCurrentRow(int row);

signals:
    void currentRowChanged(int row);

private:
    const Field* fieldOf(int column) const;
    QPointer<DataSet> dataSet_;
    QVector<GridColumn> visible_;
    int rows_ = 0;
    int batch_ = 20; // the connection's rowset size
};

// Links data-aware controls to a dataset.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(DataSet* d = nullptr, QObject* parent = nullptr) : QObject(parent), dataSet_(d) {}
    DataSet* dataSet() const { return dataSet_; }
    void setDataSet(DataSet* d) { dataSet_ = d; }
    // Whether typing into a control puts the dataset into editing by itself.
    bool autoEdit() const { return autoEdit_; }
    void setAutoEdit(bool on) { autoEdit_ = on; }

private:
    QPointer<DataSet> dataSet_;
    bool autoEdit_ = true;
};

} // namespace engine
