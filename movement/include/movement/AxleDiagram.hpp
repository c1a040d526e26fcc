// The drawing of a vehicle's axles beside the mounted list: each wheel with its position's abbreviation, its tire
// and life, coloured by the tread left (estimated where the wear projection has a figure, else read at mounting). A wheel is chosen with the mouse or the arrows; an available tire dropped
// on it asks for a mounting there. It only draws and tells: the screen decides what each gesture does.
#pragma once

#include <operations/axles.hpp>
#include <operations/wear.hpp>

#include <QWidget>

class QMimeData;

#include <map>
#include <vector>

namespace movement {

class AxleDiagram : public QWidget {
    Q_OBJECT
public:
    explicit AxleDiagram(QWidget* parent = nullptr);

    // What a drag of an available tire carries: its code, as text.
    static constexpr const char* kTireFormat = "application/x-frota-pneu";

    // The vehicle's wheels; the wheel marked stays marked when its position is still there. With the wear projected
    // for their tires (by tire), a wheel whose tire has an estimate takes its state from it, and its tooltip tells it.
    void setWheels(std::vector<operations::VehicleWheel> wheels, std::map<qint64, operations::TireWear> wear = {});
    const std::vector<operations::VehicleWheel>& wheels() const { return wheels_; }
    // The wheel marked, -1 for none.
    int current() const { return current_; }
    // Marks the wheel of a position without telling anyone (the mounted list moved); none when the vehicle has no
    // such wheel.
    void markPosition(qint64 position);
    // Where a wheel is drawn, in the widget's own coordinates; the wheel at a point, -1 for none.
    QRect wheelRect(int index) const;
    int wheelAt(const QPoint& point) const;
    // The tooltip of a wheel.
    QString describe(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void chosen(int index);                       // the user marked a wheel (mouse, arrows, entering by Tab)
    void activated(int index);                    // double click or Enter on a wheel
    void menuAsked(int index, const QPoint& at);  // Space, the menu key or the right button; `at` on the screen
    void tireDropped(qint64 tire, int index);     // an available tire let go over a wheel

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The drawing at its natural size: a rectangle per wheel, the rows' frames and the legend's place.
    struct Row {
        QString caption; // for the spare box and "Outras"; empty for an axle
        QRect frame;
        std::vector<int> wheels; // left to right
    };
    void arrange();
    QTransform toWidget() const;
    void choose(int index);
    int neighbour(int key) const;
    static qint64 tireIn(const QMimeData* data);

    std::vector<operations::VehicleWheel> wheels_;
    std::map<qint64, operations::TireWear> wear_; // by tire
    std::vector<QRect> places_; // natural coordinates, one per wheel
    std::vector<Row> rows_;
    QRect chassis_, legend_;
    QSize natural_;
    int current_ = -1;
    int dropTarget_ = -1;
};

} // namespace movement
