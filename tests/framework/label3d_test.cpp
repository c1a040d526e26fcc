/*
 * Tests TLabel3D drawing and properties by rendering into images. prepare gives the highlight,
 * face, shadow and background four distinct pure colours and turns off antialiasing. render paints
 * the label over black. extentOf measures the bounding box and pixel count of one exact colour, so
 * the pixel offsets between the three text copies can be compared. Other tests cover style
 * changes, depth limits, accelerators, automatic size and the focus control.
 */
#include <framework/label3d.hpp>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using framework::TLabel3D;

namespace {

// None of these is black, the fill colour of render, so an unpainted pixel never counts as any
// layer.
const QColor kHigh(0, 255, 0), kShadow(0, 0, 255), kFace(255, 0, 0), kBack(255, 255, 255);

struct Extent {
    // count 0 means the colour never appears, and the bounds then keep these starting values.
    int minX = 100000, maxX = -1, minY = 100000, maxY = -1, count = 0;
};

// Scans every pixel and widens the box on exact matches only; any blended pixel is ignored.
Extent extentOf(const QImage& image, const QColor& color) {
    Extent e;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color) {
                e.minX = std::min(e.minX, x);
                e.maxX = std::max(e.maxX, x);
                e.minY = std::min(e.minY, y);
                e.maxY = std::max(e.maxY, y);
                ++e.count;
            }
    return e;
}

// A title as the base windows have it, in colours a test can tell apart, without antialiasing.
void prepare(TLabel3D& l) {
    QFont f("DejaVu Sans");
    f.setPixelSize(16);
    // Without antialiasing the glyph edges carry only exact layer colours, so the measured extents
    // are not shrunk by blended pixels.
    f.setStyleStrategy(QFont::NoAntialias);
    l.setFont(f);
    l.setColorHigh(kHigh);
    l.setColorShadow(kShadow);
    l.setFontColor(kFace);
    l.setColor(kBack);
}

QImage render(TLabel3D& l) {
    QImage image(l.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    l.render(&image);
    return image;
}

} // namespace

TEST(Label3D, DrawsHighlightFaceAndShadowAtTheirOffsets) {
    TLabel3D l;
    prepare(l);
    l.setAutoSize(false);
    l.resize(400, 25);
    l.setAlignment(TLabel3D::taRightJustify);
    l.setCaption("ITI");
    const QImage image = render(l);
    const Extent high = extentOf(image, kHigh), face = extentOf(image, kFace), shadow = extentOf(image, kShadow);
    ASSERT_GT(face.count, 0);
    ASSERT_GT(high.count, 0);
    ASSERT_GT(shadow.count, 0);
    // Highlight at (0, 0), face at (1, 1), shadow at (2, 2): the face covers the rest of the other two.
    EXPECT_EQ(face.minX - high.minX, 1);
    EXPECT_EQ(face.minY - high.minY, 1);
    EXPECT_EQ(shadow.maxX - face.maxX, 1);
    EXPECT_EQ(shadow.maxY - face.maxY, 1);
    // Right-justified in 400 by 25: the shadow copy ends against the right edge.
    EXPECT_GE(shadow.maxX, 395);
    EXPECT_LE(shadow.maxX, 399);
    EXPECT_LE(shadow.maxY, 24);
}

TEST(Label3D, DisabledFaceIsGreyText) {
    TLabel3D l;
    prepare(l);
    l.setCaption("ITI");
    l.setEnabled(false);
    const QImage image = render(l);
    // The grey comes from the palette, so the check follows whatever disabled colour the platform
    // style provides.
    const QColor grey = l.palette().color(QPalette::Disabled, QPalette::WindowText);
    EXPECT_EQ(extentOf(image, kFace).count, 0);
    EXPECT_GT(extentOf(image, grey).count, 0);
    EXPECT_GT(extentOf(image, kHigh).count, 0);
    EXPECT_GT(extentOf(image, kShadow).count, 0);
}

TEST(Label3D, FloatingShowsOnlyAShadowFivePixelsAway) {
    TLabel3D l;
    prepare(l);
    l.setStyle(TLabel3D::lsFloating);
    EXPECT_EQ(l.colorHigh(), kHigh); // raised to floating keeps the colours
    EXPECT_EQ(l.depthHigh(), 0);
    EXPECT_EQ(l.depthShadow(), 5);
    l.setCaption("ITI");
    const QImage image = render(l);
    const Extent face = extentOf(image, kFace), shadow = extentOf(image, kShadow);
    EXPECT_EQ(extentOf(image, kHigh).count, 0); // under the face
    EXPECT_EQ(shadow.maxX - face.maxX, 5);
    EXPECT_EQ(shadow.maxY - face.maxY, 5);
}

// Traced through the table, the colours swap only when the style enters or leaves lowered; raised
// and floating switch between each other without a swap.
TEST(Label3D, StyleSwapsColoursAndSetsDepths) {
    struct Step {
        TLabel3D::Style to;
        bool swapped; // relative to the colours before the step
        int high, shadow;
    };
    TLabel3D l;
    l.setColorHigh(Qt::white);
    l.setColorShadow(Qt::black);
    const Step steps[] = {{TLabel3D::lsLowered, true, 1, 1},  {TLabel3D::lsLowered, false, 1, 1},
                          {TLabel3D::lsFloating, true, 0, 5}, {TLabel3D::lsRaised, false, 1, 1},
                          {TLabel3D::lsFloating, false, 0, 5}, {TLabel3D::lsRaised, false, 1, 1}};
    for (const auto& s : steps) {
        const QColor high = l.colorHigh();
        l.setStyle(s.to);
        EXPECT_EQ(l.colorHigh() != high, s.swapped) << s.to;
        EXPECT_EQ(l.depthHigh(), s.high);
        EXPECT_EQ(l.depthShadow(), s.shadow);
    }
    // A negative depth is clamped to 0.
    l.setDepthHigh(-3);
    EXPECT_EQ(l.depthHigh(), 0);
}

TEST(Label3D, AcceleratorCharacterAndAutomaticSize) {
    TLabel3D shown, literal;
    prepare(shown);
    prepare(literal);
    literal.setShowAccelChar(false);
    shown.setCaption("&Sair");
    literal.setCaption("&Sair");
    // With the accelerator the ampersand is not drawn, so the text is narrower.
    EXPECT_LT(shown.width(), literal.width());
    const QFontMetrics m(shown.font());
    // Auto-size width is the text's bounding width plus 2, so text 30 pixels wide gives a label 32
    // wide; the height is likewise line height plus 2.
    EXPECT_EQ(literal.width(), m.boundingRect(QRect(0, 0, 100000, 100000), Qt::TextExpandTabs, "&Sair").width() + 2);
    EXPECT_EQ(shown.height(), m.height() + 2);

    TLabel3D empty;
    prepare(empty);
    EXPECT_EQ(empty.height(), m.height() + 2); // an empty caption still takes one line
    EXPECT_GT(empty.width(), 2);

    TLabel3D longCaption, cut;
    prepare(longCaption);
    prepare(cut);
    // Captions are cut to 255 characters, so 300 x's draw the same 255 and get the same width.
    longCaption.setCaption(QString(300, 'x'));
    cut.setCaption(QString(255, 'x'));
    EXPECT_EQ(longCaption.drawnText().size(), 255);
    EXPECT_EQ(longCaption.width(), cut.width());
}

TEST(Label3D, AcceleratorFocusesItsControl) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit(&window);
    auto* label = new TLabel3D(&window);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(other);
    layout->addWidget(label);
    layout->addWidget(edit);
    label->setCaption("&Nome");
    label->setFocusControl(edit);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(edit->hasFocus());
    // The label watches its control's destruction and clears its pointer, so the accelerator never
    // reaches a deleted widget.
    delete edit; // the label forgets a control that is gone
    EXPECT_EQ(label->focusControl(), nullptr);
}
