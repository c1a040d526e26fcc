/*
 * A label that draws its caption three times, as highlight, shadow and face, each moved by two
 * depths so the text looks raised, lowered or floating. Each setter ignores a value that is
 * already set, stores the new one and repaints. Setters that change the text's size also call
 * adjustBounds, which in auto-size mode fits the widget to the measured text plus both depths.
 * paintEvent fills the background unless the label is transparent. For bottom or centre layout it
 * first measures the text to shift it down, then draws. A mnemonic in the caption creates a window
 * shortcut that focuses the chosen control.
 */
#include "framework/label3d.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QShortcut>

namespace framework {

TLabel3D::TLabel3D(QWidget* parent) : QWidget(parent) {
    // The background colour starts as the palette's window colour. The label starts opaque because
    // paintEvent fills its whole rectangle; setTransparent switches this attribute.
    color_ = palette().color(QPalette::Window);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    adjustBounds();
}

void TLabel3D::setAlignment(Alignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    update();
}

void TLabel3D::setAutoSize(bool on) {
    if (on == autoSize_) return;
    autoSize_ = on;
    adjustBounds();
}

void TLabel3D::setCaption(const QString& text) {
    if (text == caption_) return;
    caption_ = text;
    updateAccelerator();
    adjustBounds();
    update();
}

void TLabel3D::setColorHigh(const QColor& c) {
    if (c == colorHigh_) return;
    colorHigh_ = c;
    update();
}

void TLabel3D::setColorShadow(const QColor& c) {
    if (c == colorShadow_) return;
    colorShadow_ = c;
    update();
}

void TLabel3D::setDepthHigh(int d) {
    // Negative depths are clamped to 0.
    d = std::max(0, d);
    if (d == depthHigh_) return;
    depthHigh_ = d;
    adjustBounds();
    update();
}

void TLabel3D::setDepthShadow(int d) {
    d = std::max(0, d);
    if (d == depthShadow_) return;
    depthShadow_ = d;
    adjustBounds();
    update();
}

void TLabel3D::setFocusControl(QWidget* w) {
    if (w == focusControl_) return;
    focusControl_ = w; // a QPointer: cleared when the control is destroyed
    updateAccelerator();
}

void TLabel3D::setLayout(TextLayout l) {
    if (l == layout_) return;
    layout_ = l;
    update();
}

void TLabel3D::setShowAccelChar(bool on) {
    if (on == showAccelChar_) return;
    showAccelChar_ = on;
    updateAccelerator();
    update();
}

// The colours swap on every change except between raised and floating. The style then sets both
// depths itself: floating uses shadow 5 and highlight 0, every other style uses 1 and 1,
// overriding any earlier setDepth calls.
void TLabel3D::setStyle(Style s) {
    if (s == style_) return;
    const bool raisedFloating = (style_ == lsRaised && s == lsFloating) || (style_ == lsFloating && s == lsRaised);
    if (!raisedFloating) std::swap(colorHigh_, colorShadow_);
    if (s == lsFloating) {
        depthShadow_ = 5;
        depthHigh_ = 0;
    } else {
        depthShadow_ = 1;
        depthHigh_ = 1;
    }
    style_ = s;
    adjustBounds();
    update();
}

void TLabel3D::setTransparent(bool on) {
    if (on == transparent()) return;
    setAttribute(Qt::WA_OpaquePaintEvent, !on);
    update();
}

void TLabel3D::setWordWrap(bool on) {
    if (on == wordWrap_) return;
    wordWrap_ = on;
    adjustBounds();
}

void TLabel3D::setColor(const QColor& c) {
    if (c == color_) return;
    color_ = c;
    update();
}

void TLabel3D::setFontColor(const QColor& c) {
    if (c == fontColor_) return;
    fontColor_ = c;
    update();
}

// The text is always aligned to the top; vertical layout is done by moving the rectangle in
// paintEvent. Measuring leaves out horizontal alignment.
int TLabel3D::textFlags(bool withAlignment) const {
    int flags = Qt::TextExpandTabs | Qt::AlignTop;
    if (withAlignment) flags |= alignment_ == taRightJustify ? Qt::AlignRight : alignment_ == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    if (wordWrap_) flags |= Qt::TextWordWrap;
    if (showAccelChar_) flags |= Qt::TextShowMnemonic;
    return flags;
}

// With no painter it only measures and returns the bounding box of the highlight pass; with a
// painter it returns an empty rectangle. With depths 1 and 1, d is 2: the highlight is drawn at
// (0,0) in a rectangle 2 smaller, the shadow at (2,2), and the face at (1,1).
QRect TLabel3D::drawText(QPainter* painter, QRect r, int flags) const {
    QString text = drawnText();
    // Empty text or a lone "&" is measured as a space, so the height is one line rather than zero.
    if (!painter && (text.isEmpty() || (showAccelChar_ && text == "&"))) text = " ";
    const int d = depthHigh_ + depthShadow_;
    const QFontMetrics metrics(font());
    QRect measured;
    // Highlight: up and to the left, the rectangle shrunk by the two depths.
    r.adjust(0, 0, -d, -d);
    // An italic last letter leans past its advance; keep it inside the control when the text is right-aligned.
    if (!text.isEmpty()) r.adjust(0, 0, -std::max(0, -metrics.rightBearing(text.back())), 0);
    if (painter) {
        painter->setPen(colorHigh_);
        painter->drawText(r, flags, text);
    } else {
        measured = metrics.boundingRect(r, flags, text);
    }
    // Shadow: moved down and right by both depths; then the face, back by the shadow's depth, over it.
    r.translate(d, d);
    if (painter) {
        painter->setPen(colorShadow_);
        painter->drawText(r, flags, text);
    }
    r.translate(-depthShadow_, -depthShadow_);
    if (painter) {
        painter->setPen(isEnabled() ? fontColor_ : palette().color(QPalette::Disabled, QPalette::WindowText));
        painter->drawText(r, flags, text);
    }
    return measured;
}

void TLabel3D::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!transparent()) painter.fillRect(rect(), color_);
    painter.setFont(font());
    const int flags = textFlags(true);
    QRect r = rect();
    // Italic letters lean past their advance: right-justified, the last one would lose its tip at the edge.
    if (alignment_ == taRightJustify && font().italic()) r.setRight(r.right() - QFontMetrics(font()).horizontalAdvance(' '));
    if (layout_ != tlTop) {
        const QRect measured = drawText(nullptr, r, flags);
        // For example, with a height of 30 and measured text 14 tall at depths 1 and 1, h is 16.
        // Centred, the text moves down 7; at the bottom it moves down 14.
        const int h = measured.bottom() + 1 + depthHigh_ + depthShadow_;
        const int shift = layout_ == tlBottom ? height() - h : (height() - h) / 2;
        r.translate(0, shift);
    }
    drawText(&painter, r, flags);
}

// Only in auto-size mode. With word wrap the text is measured within the current width, at least
// 1; without it a very large width keeps each line unbroken. For text 40 by 13 at depths 1 and 1,
// the label becomes 42 by 15.
void TLabel3D::adjustBounds() {
    if (!autoSize_) return;
    // The measured text sits at the highlight depth; the control adds the shadow's depth to it.
    QString text = drawnText();
    if (text.isEmpty() || (showAccelChar_ && text == "&")) text = " ";
    const QFontMetrics metrics(font());
    const QRect r = metrics.boundingRect(QRect(0, 0, wordWrap_ ? std::max(1, width()) : 100000, 100000),
                                         textFlags(false), text);
    const int measuredRight = depthHigh_ + r.width();
    const int measuredBottom = depthHigh_ + r.height();
    int left = x();
    // When right-justified, the left edge moves by the old width minus the measured right; for
    // example, a width of 60 and a measured right of 41 move it 19.
    if (alignment_ == taRightJustify) left += width() - measuredRight;
    setGeometry(left, y(), measuredRight + depthShadow_, measuredBottom + depthShadow_);
}

void TLabel3D::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) adjustBounds();
    // A change of enabled state repaints, because the face then uses the palette's disabled text
    // colour.
    if (event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(event);
}

// The old shortcut is deleted and a new one is built each time the caption, focus control or
// accelerator display changes. No shortcut is made without all of these: showAccelChar, a focus
// control, a mnemonic and a window.
void TLabel3D::updateAccelerator() {
    delete accelerator_;
    accelerator_ = nullptr;
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption_);
    if (!showAccelChar_ || !focusControl_ || mnemonic.isEmpty() || !window()) return;
    accelerator_ = new QShortcut(mnemonic, window());
    connect(accelerator_, &QShortcut::activated, this, [this] {
        // Checked when the shortcut fires, so a control that was destroyed, disabled or made
        // unfocusable is left alone.
        if (isEnabled() && focusControl_ && focusControl_->isEnabled() && focusControl_->focusPolicy() != Qt::NoFocus)
            focusControl_->setFocus(Qt::ShortcutFocusReason);
    });
}

} // namespace framework
