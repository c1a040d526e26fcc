#include "framework/dbgrid.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QPainter>
#include <QStyledItemDelegate>

namespace framework {

namespace {

// Cells hold one line of plain text; drawing it directly, instead of through the style's text layout, keeps
// painting a screenful of rows cheap.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                                   : QPalette::Inactive;
        if (selected) painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        const Qt::Alignment align = alignment.isValid() ? Qt::Alignment(alignment.toInt()) : Qt::AlignLeft | Qt::AlignVCenter;
        const QRect area = option.rect.adjusted(3, 0, -3, 0);
        const QString text = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width());
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(area, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, text);
    }
};

// The titles stay while a list opens again and again; the stock hint measures every title after each reset.
class TitleHeader : public QHeaderView {
public:
    explicit TitleHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
    QSize sizeHint() const override {
        if (!hint_.isValid()) hint_ = QHeaderView::sizeHint();
        return hint_;
    }
    void setModel(QAbstractItemModel* model) override {
        hint_ = {};
        QHeaderView::setModel(model);
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) hint_ = {};
        QHeaderView::changeEvent(event);
    }

private:
    mutable QSize hint_;
};

} // namespace

DataGrid::DataGrid(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false); // a grid of whole rows has no cells to Tab through: Tab goes to the next control
    setItemDelegate(new CellDelegate(this));
    setHorizontalHeader(new TitleHeader(this));
    verticalHeader()->setFixedWidth(12); // the row indicator
    // One line of text a row, whatever margins the style would give a header section.
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);
    // A column the user sized by hand keeps its width: the grid stops fitting its columns to its room.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!fitting_) userSized_ = true;
    });
}

QModelIndex DataGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (action == MoveEnd && (modifiers & Qt::ControlModifier) && model())
        while (model()->canFetchMore({})) model()->fetchMore({});
    return QTableView::moveCursor(action, modifiers);
}

int DataGrid::fieldCount() const { return static_cast<int>(columns_.size()); }

void DataGrid::setSelectedIndex(int i) {
    selectedIndex_ = i;
    if (model_ && model_->rowCount() > 0) {
        const int row = std::max(0, model_->currentRow());
        setCurrentIndex(model_->index(row, i));
    }
}

void DataGrid::setDataSet(engine::DataSet* d, QVector<engine::GridColumn> columns) {
    if (dataSet_) disconnect(dataSet_, nullptr, this, nullptr);
    dataSet_ = d;
    columns_ = std::move(columns);
    following_ = columns_.isEmpty();
    if (d) connect(d, &engine::DataSet::opened, this, [this] { rebuild(); });
    model_ = nullptr; // new columns: a new model (rebuild releases the old one)
    rebuild();
}

int DataGrid::screenful() const {
    // Every row whose top shows, the last one maybe cut, and the one below it: the view asks for more as long
    // as the last row it has shows at all, and the scroll bar needs a row to scroll to.
    const int row = std::max(1, verticalHeader()->defaultSectionSize());
    return (viewport()->height() + row - 1) / row + 1;
}

void DataGrid::resizeEvent(QResizeEvent* event) {
    // A grid may open its list before it is laid out; the reading follows the size the user sees.
    if (model_) model_->setBatchSize(screenful());
    // The database is asked for as many rows first when the list is next read: on a server, a row's routines
    // then run for the rows the user sees.
    if (dataSet_) dataSet_->setRowsWanted(screenful());
    QTableView::resizeEvent(event);
    fitColumns();
}

void DataGrid::fitColumns() {
    if (!model_ || userSized_ || drawn_.size() != static_cast<size_t>(model_->columnCount())) return;
    // The widths the list was drawn with, grown in proportion to fill a wider grid: the room the window gives
    // shows more of each text instead of staying empty beside cut ones.
    int total = 0, last = -1;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!isColumnHidden(c)) {
            total += drawn_[static_cast<size_t>(c)];
            last = c;
        }
    const int room = viewport()->width();
    fitting_ = true;
    int given = 0;
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (isColumnHidden(c)) continue;
        const int drawn = drawn_[static_cast<size_t>(c)];
        int width = drawn;
        if (total > 0 && room > total) width = c == last ? room - given : drawn * room / total;
        given += width;
        setColumnWidth(c, width);
    }
    fitting_ = false;
}

void DataGrid::rebuild() {
    QAbstractItemModel* old = model();
    if (!dataSet_) {
        setModel(nullptr);
        delete old;
        model_ = nullptr;
        return;
    }
    if (model_ && !following_ && model_->dataSet() == dataSet_) {
        // Declared columns stay: reopening keeps the model, its header and column widths, and only its rows start over.
        model_->setBatchSize(screenful());
        model_->reopen();
        if (model_->rowCount() > 0) setCurrentIndex(model_->index(std::max(0, model_->currentRow()), 0));
        return;
    }
    if (following_) columns_ = engine::GridModel::columnsOf(*dataSet_);
    model_ = new engine::GridModel(dataSet_, columns_, this);
    // Rows are read a screenful at a time: a list's columns may call server routines per row, so reading rows
    // nobody sees costs the user time.
    model_->setBatchSize(screenful());
    setModel(model_);
    delete old;
    // A width in characters is a count of digit widths, as the screens' sizes were drawn.
    const QFontMetrics m(font());
    const int digit = m.horizontalAdvance('0');
    // Either width was drawn for the original's narrower font: it grows as far as its title needs, so that no
    // title loses its last letters.
    const QFontMetrics title(horizontalHeader()->font());
    drawn_.clear();
    userSized_ = false; // new columns: a new layout
    fitting_ = true;
    for (int c = 0; c < model_->columnCount(); ++c) {
        const engine::GridColumn& column = model_->columns()[c];
        const int drawn = column.widthPixels > 0 ? column.widthPixels : digit * column.widthChars + 8;
        drawn_.push_back(column.title.isEmpty() ? drawn : std::max(drawn, title.horizontalAdvance(column.title) + 12));
        setColumnWidth(c, drawn_.back());
    }
    fitting_ = false;
    fitColumns();
    updateGeometry();
    // Moving in the grid moves the dataset (after-scroll runs); moving the dataset moves the grid.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!current.isValid() || !model_) return;
        selectedIndex_ = current.column();
        model_->setCurrentRow(current.row());
    });
    connect(model_, &engine::GridModel::currentRowChanged, this, [this](int row) {
        if (row < 0 || !model_ || row >= model_->rowCount()) return;
        if (currentIndex().row() != row) setCurrentIndex(model_->index(row, std::max(0, selectedIndex_)));
    });
    if (model_->rowCount() > 0) setCurrentIndex(model_->index(std::max(0, model_->currentRow()), 0));
}

QSize DataGrid::sizeHint() const {
    // As wide as its columns, so that a layout can give a grid the room its columns were drawn for.
    QSize hint = QTableView::sizeHint();
    if (!model_) return hint;
    int width = 2 * frameWidth() + verticalHeader()->width() + verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!isColumnHidden(c)) width += c < static_cast<int>(drawn_.size()) ? drawn_[static_cast<size_t>(c)] : columnWidth(c);
    return {width, hint.height()};
}

bool DataGrid::viewportEvent(QEvent* event) {
    // A text its column cuts shows whole in a tooltip, without widening the column.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString text = index.isValid() ? index.data().toString() : QString();
        if (!text.isEmpty() && fontMetrics().horizontalAdvance(text) + 6 > columnWidth(index.column()))
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QTableView::viewportEvent(event);
}

} // namespace framework
