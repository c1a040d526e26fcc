// Windows shown in a benchmark as a user sees them: painted, their grids filled.
#pragma once

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QWidget>

namespace bench {

// A window shown and painted, until each grid has read the rows its height shows (a grid reads on once it has its
// size).
inline void paintFilled(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        bool filled = true;
        for (QTableView* grid : w.findChildren<QTableView*>()) {
            if (!grid->isVisible() || !grid->model()) continue;
            const int height = grid->verticalHeader()->defaultSectionSize();
            filled = filled && (grid->model()->rowCount() * height >= grid->viewport()->height() || !grid->model()->canFetchMore({}));
        }
        if (filled) break;
    }
}

} // namespace bench
