// Pieces the base windows build their frames from.
#pragma once

#include <QSize>
#include <QString>

class QToolBar;
class QToolButton;
class QWidget;

namespace framework {

class TLabel3D;

// A flat tool button of a fixed size, added at the end of the bar.
QToolButton* toolButton(QToolBar* bar, const char* name, const QString& caption, const QString& hint, QSize size);
// The fixed tool bar along a window's bottom edge.
QToolBar* bottomToolBar(QWidget* window, int height);
// The window's italic, right-aligned title line; its colours and style are the window's own.
TLabel3D* titleLabel(QWidget* window);

} // namespace framework
