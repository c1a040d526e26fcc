// Data grids over a dataset: whole-row selection, read only, the grid's current row and the dataset's
// current record kept in step. `TDBGrid` and `TwwDBGrid` are distinct kinds, as the Enter rule tells them apart.
#pragma once

#include <engine/gridmodel.hpp>

#include <QPointer>
#include <QTableView>

#include <vector>

namespace framework {

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    // Shows the dataset with these columns (the dataset's visible fields when none are given), and follows
    // it each time it opens.
    void setDataSet(engine::DataSet* d, QVector<engine::GridColumn> columns = {});
    engine::DataSet* dataSet() const { return dataSet_; }
    engine::GridModel* gridModel() const { return model_; }
    const QVector<engine::GridColumn>& columns() const { return columns_; }

    // The selected column, as the grid's cursor moves along the row.
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int i);
    int fieldCount() const;
    QSize sizeHint() const override;

signals:
    void titleClicked(int column);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Ctrl+End goes to the list's last row, not the last one read so far.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool viewportEvent(QEvent* event) override;

private:
    void rebuild();
    void fitColumns();
    int screenful() const;
    std::vector<int> drawn_; // each column's width as drawn, before the grid's room is shared out
    bool fitting_ = false, userSized_ = false;
    QPointer<engine::DataSet> dataSet_;
    QVector<engine::GridColumn> columns_;
    engine::GridModel* model_ = nullptr;
    int selectedIndex_ = 0;
    bool following_ = false;
};

class TDBGrid : public DataGrid {
    Q_OBJECT
public:
    using DataGrid::DataGrid;
};

class TwwDBGrid : public DataGrid {
    Q_OBJECT
public:
    using DataGrid::DataGrid;
};

} // namespace framework
