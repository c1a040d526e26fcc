// A label that draws its caption three times (highlight, shadow, face), so that the text looks raised,
// lowered or floating. The title line of every base window is one.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QShortcut;

namespace framework {

class TLabel3D : public QWidget {
    Q_OBJECT
public:
    enum Alignment { taLeftJustify, taRightJustify, taCenter };
    enum TextLayout { tlTop, tlCenter, tlBottom };
    enum Style { lsRaised, lsLowered, lsFloating };

    explicit TLabel3D(QWidget* parent = nullptr);

    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment a);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    QString caption() const { return caption_; }
    void setCaption(const QString& text);
    QColor colorHigh() const { return colorHigh_; }
    void setColorHigh(const QColor& c);
    QColor colorShadow() const { return colorShadow_; }
    void setColorShadow(const QColor& c);
    int depthHigh() const { return depthHigh_; }
    void setDepthHigh(int d);
    int depthShadow() const { return depthShadow_; }
    void setDepthShadow(int d);
    QWidget* focusControl() const { return focusControl_; }
    void setFocusControl(QWidget* w);
    TextLayout layout() const { return layout_; }
    void setLayout(TextLayout l);
    bool showAccelChar() const { return showAccelChar_; }
    void setShowAccelChar(bool on);
    Style style() const { return style_; }
    void setStyle(Style s);
    bool transparent() const { return !testAttribute(Qt::WA_OpaquePaintEvent); }
    void setTransparent(bool on);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    QColor color() const { return color_; }
    void setColor(const QColor& c);
    QColor fontColor() const { return fontColor_; }
    void setFontColor(const QColor& c);

    // The caption as drawn: at most 255 characters.
    QString drawnText() const { return caption_.left(255); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int textFlags(bool withAlignment) const;
    // Draws (painter given) or measures (no painter) the three copies in r; returns the measured rectangle.
    QRect drawText(QPainter* painter, QRect r, int flags) const;
    void adjustBounds();
    void updateAccelerator();

    Alignment alignment_ = taLeftJustify;
    bool autoSize_ = true;
    QString caption_;
    QColor colorHigh_ = Qt::white, colorShadow_ = Qt::black;
    int depthHigh_ = 1, depthShadow_ = 1;
    QPointer<QWidget> focusControl_;
    TextLayout layout_ = tlTop;
    bool showAccelChar_ = true;
    Style style_ = lsRaised;
    bool wordWrap_ = false;
    QColor color_;
    QColor fontColor_ = QColor(128, 128, 128);
    QShortcut* accelerator_ = nullptr;
};

} // namespace framework
