/*
 * Draws a vehicle's wheel positions as a top-down diagram: axles as rows of left and right wheels
 * around a chassis bar, boxed rows for spare and other positions below, and a legend of tread
 * colours. setWheels stores the wheels and wear figures, then arrange lays every wheel out in a
 * fixed natural space held in places_ and rows_. toWidget scales that space into the widget, and
 * painting, hit tests and tooltips all go through it. current_ is the chosen wheel and dropTarget_
 * the wheel under a drag; mouse, keyboard and focus handlers move current_ through choose, which
 * emits chosen, while double click, Enter, Space and the context menu emit activated or menuAsked.
 * A drop that carries a tire code in kTireFormat is reported through tireDropped once the drag has
 * ended.
 */
#include "movement/AxleDiagram.hpp"

#include <operations/weartexts.hpp>

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <map>

namespace movement {

using operations::Tread;
using operations::VehicleWheel;
using operations::WheelPlace;

namespace {

// The drawing's natural measures, in pixels; it shrinks to fit a smaller room, never grows.
constexpr int kWheelWidth = 56, kWheelHeight = 44, kGap = 4, kChassis = 36, kRowGap = 8, kMargin = 8, kCaption = 18,
              kBoxPadding = 6, kSwatch = 12;

// A fill colour with its legend text. Position in kLooks is the Tread value: lookOf and the
// legend's outline both cast between index and Tread, so the table has to keep the enum's order
// and one entry per value.
struct Look {
    QColor fill;
    const char* meaning;
};
// By `Tread`, in its order.
const Look kLooks[] = {{QColor(0x7b, 0xc6, 0x7b), "Sulco bom"},
                       {QColor(0xf5, 0xd5, 0x47), "Até 2 mm do mínimo"},
                       {QColor(0xe8, 0x60, 0x5a), "No mínimo ou abaixo"},
                       {QColor(0xc9, 0xc9, 0xc9), "Posição vazia"},
                       {QColor(Qt::white), "Sem leitura de sulco"}};
// Indexes by the enum's integer value, so each Tread needs an entry at that position in kLooks.
const Look& lookOf(Tread state) { return kLooks[static_cast<int>(state)]; }

// An outline: dashed for a tire whose tread cannot be judged.
QPen outline(Tread state) { return QPen(QColor(0x40, 0x40, 0x40), 1, state == Tread::Unknown ? Qt::DashLine : Qt::SolidLine); }

// Shrinks to 85% with a floor of 6 points: 10 pt gives 8.5 pt, 7 pt gives 6 pt rather than 5.95. A
// font sized in pixels reports a point size of -1 and is returned unchanged.
QFont smaller(QFont f) {
    if (f.pointSizeF() > 0) f.setPointSizeF(std::max(6.0, f.pointSizeF() * 0.85));
    return f;
}

// Two decimals in Brazilian Portuguese form, so 12.5 becomes "12,50".
QString number(double value) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', 2); }

} // namespace

// Strong focus lets Tab and clicks give the widget the arrow keys. arrange runs on the empty list
// so natural_ has a size before the first paint or layout.
AxleDiagram::AxleDiagram(QWidget* parent) : QWidget(parent) {
    setObjectName("AxleDiagram");
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setAccessibleName("Diagrama de eixos");
    arrange();
}

void AxleDiagram::setWheels(std::vector<VehicleWheel> wheels, std::map<qint64, operations::TireWear> wear) {
    // current_ is an index into the old vector, so the chosen wheel is kept by its position code,
    // read before wheels_ is replaced. markPosition then finds it in the new list, or leaves
    // nothing chosen; chosen is not emitted.
    const qint64 marked = current_ >= 0 ? wheels_[static_cast<size_t>(current_)].position : 0;
    wheels_ = std::move(wheels);
    wear_ = std::move(wear);
    // The tread on the tire now, where there is a figure for it, rather than what it had when it went on.
    for (VehicleWheel& w : wheels_)
        if (auto found = wear_.find(w.tire); w.tire != 0 && found != wear_.end() && found->second.estimate)
            w.state = found->second.state();
    // Both indexes refer to the old vector and are cleared before arrange rebuilds the places.
    current_ = -1;
    dropTarget_ = -1;
    arrange();
    if (marked != 0) markPosition(marked);
    update();
}

// Marks without emitting chosen, unlike choose. With no match nothing stays marked; if two wheels
// share a position, the later one is marked.
void AxleDiagram::markPosition(qint64 position) {
    current_ = -1;
    for (size_t i = 0; i < wheels_.size(); ++i)
        if (wheels_[i].position == position) current_ = static_cast<int>(i);
    update();
}

// Splits wheels into spare, other and axle positions, the axle ones by side. std::map keeps axles
// in ascending number, so the lowest axle is the top row, under the front caption. Every rectangle
// is in natural coordinates; the widget's size plays no part here.
void AxleDiagram::arrange() {
    rows_.clear();
    places_.assign(wheels_.size(), QRect());
    std::map<int, std::pair<std::vector<int>, std::vector<int>>> axles; // axle -> left and right wheels
    std::vector<int> spares, others;
    for (size_t i = 0; i < wheels_.size(); ++i) {
        const WheelPlace& place = wheels_[i].place;
        const int index = static_cast<int>(i);
        if (place.row == WheelPlace::Row::Spare) spares.push_back(index);
        else if (place.row == WheelPlace::Row::Other) others.push_back(index);
        else (place.side == WheelPlace::Side::Left ? axles[wheels_[i].axle].first : axles[wheels_[i].axle].second).push_back(index);
    }
    // On each side the inner wheel is nearest the chassis; a second wheel at one place sits beyond the first.
    auto innerFirst = [this](int a, int b) {
        const auto& x = wheels_[static_cast<size_t>(a)];
        const auto& y = wheels_[static_cast<size_t>(b)];
        // Inner wheels sort first; wheels equal in that sort by position code ascending.
        return x.place.inner != y.place.inner ? x.place.inner : x.position < y.position;
    };
    // perSide is the most wheels on one side of any axle, so every axle row gets the same frame
    // width.
    size_t perSide = 1;
    for (auto& [axle, sides] : axles) {
        std::sort(sides.first.begin(), sides.first.end(), innerFirst);
        std::sort(sides.second.begin(), sides.second.end(), innerFirst);
        perSide = std::max({perSide, sides.first.size(), sides.second.size()});
    }
    // With duals (perSide 2): side = 2*56 + 4 = 116, and body = 2*116 + 36 = 268.
    const int side = static_cast<int>(perSide) * kWheelWidth + (static_cast<int>(perSide) - 1) * kGap;
    const int body = axles.empty() ? 0 : 2 * side + kChassis;
    auto boxWidth = [](const std::vector<int>& w) {
        return w.empty() ? 0 : static_cast<int>(w.size()) * (kWheelWidth + kGap) - kGap + 2 * kBoxPadding;
    };
    // The 220 floor keeps room for the legend and caption on narrow vehicles. Duals give max(268,
    // …, 220) + 16 = 284, so centre is 142.
    const int width = std::max({body, boxWidth(spares), boxWidth(others), 220}) + 2 * kMargin;
    const int centre = width / 2;

    // Leaves kCaption of room for the front caption only when there is an axle to draw.
    int y = kMargin + (axles.empty() ? 0 : kCaption); // the front's mark above the first axle
    int firstAxle = -1, lastAxle = -1;
    for (auto& [axle, sides] : axles) {
        Row row;
        row.frame = QRect(centre - body / 2, y, body, kWheelHeight);
        for (size_t k = 0; k < sides.first.size(); ++k) {
            // Left wheels go outward from the chassis. With centre 142: k=0 gives x = 142 - 18 -
            // 56 = 68, and k=1 gives 142 - 18 - 112 - 4 = 8.
            const int x = centre - kChassis / 2 - static_cast<int>(k + 1) * kWheelWidth - static_cast<int>(k) * kGap;
            places_[static_cast<size_t>(sides.first[k])] = QRect(x, y, kWheelWidth, kWheelHeight);
        }
        for (size_t k = 0; k < sides.second.size(); ++k) {
            // Right wheels start at the chassis edge: k=0 gives x = 160, and k=1 gives 160 + 60 =
            // 220.
            const int x = centre + kChassis / 2 + static_cast<int>(k) * (kWheelWidth + kGap);
            places_[static_cast<size_t>(sides.second[k])] = QRect(x, y, kWheelWidth, kWheelHeight);
        }
        // The left list is reversed so that row.wheels runs across the screen: outer left, inner
        // left, inner right, outer right. The Left and Right keys in neighbour and the axle bar in
        // paintEvent rely on this order.
        row.wheels.assign(sides.first.rbegin(), sides.first.rend());
        row.wheels.insert(row.wheels.end(), sides.second.begin(), sides.second.end());
        // Middles of the first and last axle rows, which the chassis bar spans.
        if (firstAxle < 0) firstAxle = y + kWheelHeight / 2;
        lastAxle = y + kWheelHeight / 2;
        rows_.push_back(std::move(row));
        y += kWheelHeight + kRowGap;
    }
    // An 8-pixel bar on the centre line from the top of the first axle row to the bottom of the
    // last. It is null when there are no axles, and paintEvent then draws neither it nor the front
    // caption.
    chassis_ = firstAxle < 0 ? QRect() : QRect(centre - 4, firstAxle - kWheelHeight / 2, 8, lastAxle - firstAxle + kWheelHeight);
    // Spare box first, then the others, each only when it has wheels. A box is kCaption +
    // kWheelHeight + kBoxPadding = 68 high; one spare gives a width of 60 - 4 + 12 = 68.
    for (auto [caption, list] : {std::pair{"Estepe", &spares}, std::pair{"Outras", &others}}) {
        if (list->empty()) continue;
        Row row;
        row.caption = caption;
        const int w = boxWidth(*list);
        row.frame = QRect(centre - w / 2, y, w, kCaption + kWheelHeight + kBoxPadding);
        for (size_t k = 0; k < list->size(); ++k)
            places_[static_cast<size_t>((*list)[k])] =
                QRect(row.frame.left() + kBoxPadding + static_cast<int>(k) * (kWheelWidth + kGap), y + kCaption, kWheelWidth, kWheelHeight);
        row.wheels = *list;
        rows_.push_back(std::move(row));
        y += row.frame.height() + kRowGap;
    }
    // The legend flows in lines as wide as the drawing.
    const QFontMetrics metrics(smaller(font()));
    // Uses the same font, line height and entry widths as paintEvent's legend, so the space
    // reserved here matches what is drawn.
    const int line = std::max(metrics.height(), kSwatch) + 4;
    int x = 0, lines = 1;
    for (const Look& look : kLooks) {
        const int entry = kSwatch + 4 + metrics.horizontalAdvance(QString::fromUtf8(look.meaning)) + 12;
        // An entry wraps only when it is not first on its line, so an entry wider than the drawing
        // still takes a line of its own.
        if (x > 0 && x + entry > width - 2 * kMargin) {
            x = 0;
            ++lines;
        }
        x += entry;
    }
    legend_ = wheels_.empty() ? QRect() : QRect(kMargin, y, width - 2 * kMargin, lines * line);
    // With no wheels there is no legend, and the natural size only has to hold the placeholder
    // message: width 236 (the 220 floor plus margins) and 32 pixels plus two text lines high.
    natural_ = wheels_.empty() ? QSize(width, 4 * kMargin + metrics.height() * 2) : QSize(width, y + legend_.height() + kMargin);
}

QTransform AxleDiagram::toWidget() const {
    // Only ever shrinks, by the tighter of the two ratios, and centres across with the top left in
    // place. A natural 284×300 in a 200×400 widget scales by about 0.70 with no offset; in a
    // 400×400 widget it scales by 1 and moves right by (400 - 284) / 2 = 58.
    const double scale = std::min({1.0, double(width()) / natural_.width(), double(height()) / natural_.height()});
    return QTransform::fromTranslate((width() - natural_.width() * scale) / 2, 0).scale(scale, scale);
}

QRect AxleDiagram::wheelRect(int index) const {
    // Gives an empty rectangle for an index outside the list, in widget coordinates otherwise.
    if (index < 0 || index >= static_cast<int>(places_.size())) return {};
    return toWidget().mapRect(places_[static_cast<size_t>(index)]);
}

int AxleDiagram::wheelAt(const QPoint& point) const {
    // Maps the point back into natural coordinates and returns the first wheel whose place holds
    // it, or -1 when there is none.
    const QPointF natural = toWidget().inverted().map(QPointF(point));
    for (size_t i = 0; i < places_.size(); ++i)
        if (QRectF(places_[i]).contains(natural)) return static_cast<int>(i);
    return -1;
}

QString AxleDiagram::describe(int index) const {
    // Tooltip text. An empty position gets its place and a hint about dragging a tire; a mounted
    // tire adds its code, life, tread at mounting with its minimum, mount date and run, then the
    // wear lines when wear_ has the tire.
    if (index < 0 || index >= static_cast<int>(wheels_.size())) return {};
    const VehicleWheel& w = wheels_[static_cast<size_t>(index)];
    const QString where = QString("Posição: %1 (%2)").arg(w.description.trimmed(), w.abbreviation.trimmed());
    if (w.tire == 0) return where + "\nVazia: arraste até aqui um pneu disponível para montá-lo nesta posição.";
    QStringList lines{QString("Pneu %1: %2").arg(w.tire).arg(w.tireDescription.trimmed()), where, QString("Vida: %1").arg(w.life)};
    if (w.tread)
        lines << QString("Sulco na montagem: %1 mm").arg(number(*w.tread)) +
                     (w.minimum ? QString(" (mínimo %1 mm)").arg(number(*w.minimum)) : QString(" (sem sulco mínimo)"));
    else
        lines << "Sulco na montagem: sem leitura";
    if (w.mounted.isValid())
        lines << QString("Montado em %1").arg(w.mounted.toString("dd/MM/yyyy")) +
                     (w.run ? QString(": %1 Km / Hs nesta montagem").arg(number(*w.run)) : QString());
    if (auto found = wear_.find(w.tire); found != wear_.end()) lines << operations::wearLines(found->second);
    return lines.join("\n");
}

QSize AxleDiagram::sizeHint() const {
    // The room of a three-axle truck with duals and a spare, whatever the vehicle: the lists beside and below keep
    // their places as the user moves along the equipment list, and a larger vehicle is drawn smaller.
    const QFontMetrics metrics(smaller(font()));
    // Two dual sides plus the chassis and margins: 2*(2*56 + 4) + 36 + 16 = 284, the same width
    // arrange gives such a truck.
    const int width = 2 * (2 * kWheelWidth + kGap) + kChassis + 2 * kMargin;
    const int legend = 3 * (std::max(metrics.height(), kSwatch) + 4);
    // Three axle rows with gaps, the front caption, a spare box and margins: 266 pixels plus three
    // legend lines.
    const int height = kMargin + kCaption + 3 * (kWheelHeight + kRowGap) + kCaption + kWheelHeight + kBoxPadding + kRowGap + legend + kMargin;
    return QSize(width, height);
}

QSize AxleDiagram::minimumSizeHint() const { return QSize(160, 120); }

// The placeholder is drawn in widget coordinates; everything else is drawn in natural coordinates
// after setTransform, so places_ is used as it is. Order: chassis, axle bars and boxes, wheels
// over them, then the legend.
void AxleDiagram::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont small = smaller(font());
    if (wheels_.empty()) {
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin), Qt::AlignCenter | Qt::TextWordWrap,
                   "Nenhuma posição registrada para este equipamento.");
        return;
    }
    p.setTransform(toWidget());
    p.setFont(small);
    if (!chassis_.isNull()) {
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(0, kMargin, natural_.width(), kCaption), Qt::AlignCenter, "▲ Frente");
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x80, 0x80, 0x80));
        p.drawRect(chassis_);
    }
    for (const Row& row : rows_) {
        // Only axle rows have no caption. An axle row holds at least one wheel, since arrange
        // creates it from a wheel, so front() and back() exist.
        if (row.caption.isEmpty()) {
            // The axle: a bar between its outermost wheels.
            const QRect first = places_[static_cast<size_t>(row.wheels.front())];
            const QRect last = places_[static_cast<size_t>(row.wheels.back())];
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x80, 0x80, 0x80));
            // The bar is 6 pixels high at the row's middle and runs between the centres of the
            // outermost wheels, front and back of row.wheels.
            p.drawRect(QRect(QPoint(first.center().x(), row.frame.center().y() - 3), QPoint(last.center().x(), row.frame.center().y() + 3)));
            continue;
        }
        p.setPen(QPen(palette().color(QPalette::Mid), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(row.frame, 6, 6);
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(row.frame.left(), row.frame.top(), row.frame.width(), kCaption), Qt::AlignCenter, row.caption);
    }
    for (size_t i = 0; i < wheels_.size(); ++i) {
        const VehicleWheel& w = wheels_[i];
        const QRect r = places_[i];
        const int index = static_cast<int>(i);
        p.setBrush(lookOf(w.state).fill);
        p.setPen(outline(w.state));
        p.drawRoundedRect(r, 7, 7);
        if (index == current_ || index == dropTarget_) {
            // A drop target: dashed, red where the wheel already has a tire (the drop will be refused).
            const QColor mark = index == dropTarget_ && w.tire != 0 ? QColor(0xc0, 0x20, 0x20) : palette().color(QPalette::Highlight);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(mark, 3, index == dropTarget_ ? Qt::DashLine : Qt::SolidLine));
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 7, 7);
            // The dotted ring shows only with focus; focusInEvent and focusOutEvent repaint so
            // that it appears and goes.
            if (index == current_ && hasFocus()) {
                p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
                p.drawRoundedRect(r.adjusted(-2, -2, 2, 2), 8, 8);
            }
        }
        p.setPen(QColor(Qt::black));
        QFont bold = small;
        bold.setBold(true);
        // Three bands of 44 / 3 = 14 pixels: abbreviation in bold, then the tire code or "vazia",
        // then the life, shown only when the position holds a tire.
        const int third = r.height() / 3;
        p.setFont(bold);
        p.drawText(QRect(r.left(), r.top() + 1, r.width(), third), Qt::AlignCenter, w.abbreviation.trimmed());
        p.setFont(small);
        p.drawText(QRect(r.left(), r.top() + third, r.width(), third), Qt::AlignCenter,
                   w.tire == 0 ? QString("vazia") : QString::number(w.tire));
        if (w.tire != 0)
            p.drawText(QRect(r.left(), r.top() + 2 * third - 1, r.width(), third), Qt::AlignCenter, QString("Vida %1").arg(w.life));
    }
    // The legend.
    const QFontMetrics metrics(small);
    const int line = std::max(metrics.height(), kSwatch) + 4;
    int x = legend_.left(), y = legend_.top();
    for (size_t k = 0; k < std::size(kLooks); ++k) {
        const QString meaning = QString::fromUtf8(kLooks[k].meaning);
        const int entry = kSwatch + 4 + metrics.horizontalAdvance(meaning) + 12;
        // Wraps like arrange's pass, so the legend fills the lines arrange reserved in legend_.
        if (x > legend_.left() && x + entry > legend_.right()) {
            x = legend_.left();
            y += line;
        }
        const QRect swatch(x, y + (line - kSwatch) / 2, kSwatch, kSwatch);
        p.setBrush(kLooks[k].fill);
        // Casting the index back to Tread gives the legend's unknown-tread swatch the same dashed
        // outline as such a wheel.
        p.setPen(outline(static_cast<Tread>(k)));
        p.drawRect(swatch);
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(swatch.right() + 4, y, entry, line), Qt::AlignVCenter | Qt::AlignLeft, meaning);
        x += entry;
    }
}

// Sets current_ and emits chosen even when the index is unchanged; a caller that wants no repeat
// has to check first.
void AxleDiagram::choose(int index) {
    current_ = index;
    update();
    emit chosen(index);
}

// With nothing chosen, it gives the top row's first wheel. Left and Right stay in the row and
// return current_ at its ends, which keyPressEvent takes as no move.
int AxleDiagram::neighbour(int key) const {
    if (rows_.empty()) return -1;
    if (current_ < 0) return rows_.front().wheels.front();
    size_t row = 0, column = 0;
    for (size_t r = 0; r < rows_.size(); ++r)
        for (size_t c = 0; c < rows_[r].wheels.size(); ++c)
            if (rows_[r].wheels[c] == current_) row = r, column = c;
    const std::vector<int>& here = rows_[row].wheels;
    switch (key) {
    case Qt::Key_Left: return column > 0 ? here[column - 1] : current_;
    case Qt::Key_Right: return column + 1 < here.size() ? here[column + 1] : current_;
    default: break;
    }
    // Up on the top row or Down on the bottom row stays put. Rows include the spare and other
    // boxes, so Down from the last axle reaches them.
    if (key == Qt::Key_Up ? row == 0 : row + 1 == rows_.size()) return current_;
    // The wheel of the row above or below nearest across.
    const std::vector<int>& there = rows_[key == Qt::Key_Up ? row - 1 : row + 1].wheels;
    const int across = places_[static_cast<size_t>(current_)].center().x();
    // Nearest wheel centre across; on a tie min_element keeps the first in row order. From an
    // outer left dual at centre 36 to a single axle with centres 96 and 188, it picks 96.
    return *std::min_element(there.begin(), there.end(), [&](int a, int b) {
        return std::abs(places_[static_cast<size_t>(a)].center().x() - across) < std::abs(places_[static_cast<size_t>(b)].center().x() - across);
    });
}

void AxleDiagram::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        if (const int index = wheelAt(event->position().toPoint()); index >= 0) choose(index);
    QWidget::mousePressEvent(event);
}

void AxleDiagram::mouseDoubleClickEvent(QMouseEvent* event) {
    const int index = wheelAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || index < 0) return;
    // Chooses only when the wheel differs, but emits activated on every left double click on a
    // wheel.
    if (index != current_) choose(index);
    emit activated(index);
}

void AxleDiagram::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Arrows with any modifier except the keypad one go to the base handler. Plain arrows are
        // consumed even when they move nowhere.
        if (event->modifiers() & ~Qt::KeypadModifier) break;
        if (const int next = neighbour(event->key()); next >= 0 && next != current_) choose(next);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current_ >= 0) emit activated(current_);
        return;
    case Qt::Key_Space:
        // Opens the menu at the chosen wheel's centre, mapped to screen coordinates, since there
        // is no mouse position to use.
        if (current_ >= 0) emit menuAsked(current_, mapToGlobal(wheelRect(current_).center()));
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void AxleDiagram::contextMenuEvent(QContextMenuEvent* event) {
    const bool mouse = event->reason() == QContextMenuEvent::Mouse;
    // A keyboard request acts on the chosen wheel and opens at its centre; a mouse request first
    // chooses the wheel under the pointer.
    const int index = mouse ? wheelAt(event->pos()) : current_;
    if (index < 0) return;
    if (mouse && index != current_) choose(index);
    emit menuAsked(index, mouse ? event->globalPos() : mapToGlobal(wheelRect(index).center()));
}

void AxleDiagram::focusInEvent(QFocusEvent* event) {
    // Entering by the keyboard marks a wheel, so that the arrows and Enter have one to act on.
    const bool keyboard = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (keyboard && current_ < 0 && !rows_.empty()) choose(rows_.front().wheels.front());
    QWidget::focusInEvent(event);
    // Repaints so that the focus ring around the chosen wheel shows.
    update();
}

void AxleDiagram::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

// The payload is a decimal tire code in UTF-8. Missing data, a missing format or text that is not
// a number gives 0; callers go on only when the result is above 0.
qint64 AxleDiagram::tireIn(const QMimeData* data) {
    if (!data || !data->hasFormat(kTireFormat)) return 0;
    bool ok = false;
    const qint64 tire = QString::fromUtf8(data->data(kTireFormat)).toLongLong(&ok);
    return ok ? tire : 0;
}

void AxleDiagram::dragEnterEvent(QDragEnterEvent* event) {
    // Only the payload is checked here; whether a wheel lies under the pointer is decided in
    // dragMoveEvent.
    if (tireIn(event->mimeData()) > 0) event->acceptProposedAction();
}

void AxleDiagram::dragMoveEvent(QDragMoveEvent* event) {
    const int index = wheelAt(event->position().toPoint());
    // Repaints only when the wheel under the pointer changes. The move is accepted only over a
    // wheel.
    if (index != dropTarget_) {
        dropTarget_ = index;
        update();
    }
    if (index >= 0 && tireIn(event->mimeData()) > 0) event->acceptProposedAction();
    else event->ignore();
}

void AxleDiagram::dragLeaveEvent(QDragLeaveEvent*) {
    dropTarget_ = -1;
    update();
}

void AxleDiagram::dropEvent(QDropEvent* event) {
    const int index = wheelAt(event->position().toPoint());
    const qint64 tire = tireIn(event->mimeData());
    // The drop mark is cleared whether the drop is taken or not.
    dropTarget_ = -1;
    update();
    if (index < 0 || tire <= 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // After the drag has ended: what the drop starts may show windows, which must not run inside the drag.
    QMetaObject::invokeMethod(this, [this, tire, index] { emit tireDropped(tire, index); }, Qt::QueuedConnection);
}

bool AxleDiagram::event(QEvent* event) {
    // Returning true keeps the base handler from showing its own tooltip. Passing the wheel's
    // rectangle makes Qt hide the tip once the pointer leaves that wheel.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = wheelAt(help->pos());
        if (index < 0) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), describe(index), this, wheelRect(index));
        return true;
    }
    return QWidget::event(event);
}

} // namespace movement
