// The colour views rendered over a marker colour: their colours, shapes, border, the light and dark
// appearance told apart from the palette; the delegate view; Ctrl+C and Ctrl+V in text fields.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

#include "widgets/ColorViews.h"
#include "widgets/TitleViewBackgroundView.h"
#include "WidgetRender.h"

using ormilo::test::RenderWidget;

// Renders the colour views off screen and reads single pixels back. The table test gets a factory
// for each view, makes the widget, renders it under a light and then a dark palette, and checks
// the middle and one corner. The other tests cover the bordered view, the view that hands its
// painting to a delegate, and the clipboard keys of a text field. The clipboard belongs to the
// whole application, so the steps of that last test depend on their order.
Q_DECLARE_METATYPE(std::function<QWidget*()>)

namespace {

// Differs from the fill colours in the table, so a pixel that still has it was not painted by the
// view.
const QColor kMarker(0x40, 0x80, 0x20);

// Gives a factory instead of a widget, so that the table holds no widgets and each row builds its
// own when it runs. The caller owns the result.
template <typename View>
std::function<QWidget*()> Make() {
    return [] { return new View; };
}

// Changes only this widget's Window colour, which is what stands for the light or dark appearance
// in these tests.
void SetWindowColour(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
}

struct RecordingDelegate : TitleViewBackgroundViewDelegate {
    void drawRect(QWidget* view, const QRect& dirty) override {
        calls++;
        lastView = view;
        lastRect = dirty;
    }
    int calls = 0;
    QWidget* lastView = nullptr;
    QRect lastRect;
};

}  // namespace

class ColorViewsTest : public QObject {
    Q_OBJECT
  private slots:
    void colours_data() {
        // A column of this type works only because of the Q_DECLARE_METATYPE above.
        QTest::addColumn<std::function<QWidget*()>>("make");
        QTest::addColumn<QColor>("light");
        QTest::addColumn<QColor>("dark");
        QTest::addColumn<bool>("roundedCorner");
        const QColor white(Qt::white), teal(0x12, 0x69, 0x71), gray(0xD6, 0xD6, 0xD6);
        QTest::newRow("NSTableHeaderWhiteView") << Make<NSTableHeaderWhiteView>() << white << white << false;
        QTest::newRow("NSUserViewWhiteColor") << Make<NSUserViewWhiteColor>() << white << white << false;
        // kMarker in the dark column means that the view paints nothing there. NSMainColorView
        // behaves the same way, and NSViewTransparent paints nothing in either appearance.
        QTest::newRow("NSWhiteColorView") << Make<NSWhiteColorView>() << white << kMarker << false;
        QTest::newRow("NSAccountWhiteAquaDark") << Make<NSAccountWhiteAquaDark>() << white << white << false;
        QTest::newRow("NSViewInputBoxColor")
            << Make<NSViewInputBoxColor>() << QColor(0xF2, 0xF2, 0xF2) << QColor(0xF2, 0xF2, 0xF2) << true;
        QTest::newRow("NSUserGrayColorView") << Make<NSUserGrayColorView>() << gray << gray << false;
        QTest::newRow("NSGrayColorView") << Make<NSGrayColorView>() << gray << gray << false;
        QTest::newRow("NSViewUserMainColor") << Make<NSViewUserMainColor>() << teal << teal << false;
        QTest::newRow("NSMainColorView") << Make<NSMainColorView>() << teal << kMarker << false;
        QTest::newRow("NSViewButtonMainColor") << Make<NSViewButtonMainColor>() << teal << teal << true;
        QTest::newRow("NSViewUserMain2Color")
            << Make<NSViewUserMain2Color>() << QColor(0xF1, 0xFE, 0xFF) << QColor(0xF1, 0xFE, 0xFF) << false;
        QTest::newRow("NSViewUserButtonWhiteColor")
            << Make<NSViewUserButtonWhiteColor>() << white << white << true;
        QTest::newRow("NSViewColorButtonRed")
            << Make<NSViewColorButtonRed>() << QColor(0xFC, 0x3D, 0x39) << QColor(0xFC, 0x3D, 0x39) << true;
        QTest::newRow("NSViewWhiteColor") << Make<NSViewWhiteColor>() << white << white << true;
        QTest::newRow("NSViewBlueColor")
            << Make<NSViewBlueColor>() << QColor(0xD3, 0xEF, 0xFF) << QColor(0xD3, 0xEF, 0xFF) << true;
        QTest::newRow("NSViewBlue2Color")
            << Make<NSViewBlue2Color>() << QColor(0xFF, 0xF9, 0xE6) << QColor(0xFF, 0xF9, 0xE6) << true;
        QTest::newRow("NSViewBlue3Color")
            << Make<NSViewBlue3Color>() << QColor(0xEE, 0xEE, 0xEE) << QColor(0xEE, 0xEE, 0xEE) << true;
        QTest::newRow("NSViewTransparent") << Make<NSViewTransparent>() << kMarker << kMarker << false;
    }
    void colours() {
        QFETCH(std::function<QWidget*()>, make);
        QFETCH(QColor, light);
        QFETCH(QColor, dark);
        QFETCH(bool, roundedCorner);
        std::unique_ptr<QWidget> view(make());
        view->resize(40, 30);
        // 0xEC is a light window grey and 0x20 below a dark one. The same widget is rendered
        // twice, so the view has to take the appearance from its current palette and not from the
        // one it was made with.
        SetWindowColour(*view, QColor(0xEC, 0xEC, 0xEC));
        QImage image = RenderWidget(*view, kMarker);
        QCOMPARE(image.pixelColor(20, 15), light);
        // A rounded corner leaves pixel (0, 0) outside the shape, so it differs from the fill. For
        // NSViewTransparent both are the marker, which counts as not rounded.
        QCOMPARE(image.pixelColor(0, 0) != light, roundedCorner);
        SetWindowColour(*view, QColor(0x20, 0x20, 0x20));
        image = RenderWidget(*view, kMarker);
        QCOMPARE(image.pixelColor(20, 15), dark);
    }

    void whiteToBlackHasOnePixelBorder() {
        NSViewColorWhiteToBlack view;
        view.resize(40, 30);
        const QImage image = RenderWidget(view, kMarker);
        const QColor border(0xD7, 0xD7, 0xD7);
        // In a 40 by 30 view the last pixels are 39 and 29. All four corners have the border
        // colour, so they are square.
        for (const QPoint p : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 29), QPoint(39, 29), QPoint(20, 0)})
            QCOMPARE(image.pixelColor(p), border);
        // One pixel further in is already white, which limits the border to one pixel.
        QCOMPARE(image.pixelColor(1, 1), QColor(Qt::white));
        QCOMPARE(image.pixelColor(20, 15), QColor(Qt::white));
    }

    void delegateGetsTheDirtyRectangle() {
        TitleViewBackgroundView view;
        view.resize(50, 20);
        // Renders once with no delegate set, which the view has to accept.
        RenderWidget(view);
        RecordingDelegate delegate;
        view.setDelegate(&delegate);
        RenderWidget(view);
        // The earlier rendering came before setDelegate, so one call here means one call per
        // rendering.
        QCOMPARE(delegate.calls, 1);
        QCOMPARE(delegate.lastView, &view);
        // The first rendering of the whole widget makes all of its 50 by 20 pixels dirty.
        QCOMPARE(delegate.lastRect, QRect(0, 0, 50, 20));
    }

    void controlCopiesAndPastesInTextFields() {
        QLineEdit field("/home/user/Pictures");
        field.show();
        field.selectAll();
        QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("/home/user/Pictures"));

        // A text other than the one just copied, so the paste cannot pass by inserting the old
        // clipboard content.
        QApplication::clipboard()->setText("/tmp/out");
        field.clear();
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field.text(), QString("/tmp/out"));

        // Control with Shift is no copy.
        field.selectAll();
        // The field now holds "/tmp/out", all selected. Had the key press copied it, the clipboard
        // would no longer read "kept".
        QApplication::clipboard()->setText("kept");
        QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("kept"));
    }
};

QTEST_MAIN(ColorViewsTest)
#include "ColorViewsTest.moc"
