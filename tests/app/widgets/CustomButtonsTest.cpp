// The custom buttons rendered into images: corners, pattern over colour, title placement and decoration,
// the pressed state, clicks, the hand cursor; and the frame conversion they draw with.
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <functional>
#include <memory>

#include "widgets/BottomLeftFrame.h"
#include "widgets/ButtonTextColor.h"
#include "widgets/LLButton.h"
#include "widgets/LLCustomBtn.h"
#include "widgets/NSButtonBackgroundColor.h"
#include "WidgetRender.h"

using ormilo::test::Dark;
using ormilo::test::InkBounds;
using ormilo::test::Reddish;
using ormilo::test::RenderWidget;
using ormilo::test::Whitish;

namespace {

// Only an alpha of exactly 0 counts, so a faintly smoothed edge pixel is already taken as drawn.
bool Transparent(const QImage& image, int x, int y) { return image.pixelColor(x, y).alpha() == 0; }

// At 4 x 4 the pixmap is far smaller than the 40 x 40 button it is used on. Drawn once in a
// corner, it would not reach the centre pixel that the test reads.
QPixmap SolidPixmap(const QColor& colour) {
    QPixmap pixmap(4, 4);
    pixmap.fill(colour);
    return pixmap;
}

// Rows in which the two images differ, grouped into runs of neighbouring rows.
QList<QPair<int, int>> DifferingRowRuns(const QImage& a, const QImage& b) {
    QList<QPair<int, int>> runs;
    for (int y = 0; y < a.height(); ++y) {
        bool differs = false;
        for (int x = 0; x < a.width() && !differs; ++x) differs = a.pixel(x, y) != b.pixel(x, y);
        if (!differs) continue;
        if (!runs.isEmpty() && runs.last().second == y - 1)
            runs.last().second = y;
        else
            runs.append({y, y});
    }
    return runs;
}

// Apart from the style, each call builds the same button, so any difference between two results is
// the decoration. The title starts with a capital that stands on the baseline, which
// decorationRows measures.
QImage RenderDecorated(int style) {
    LLCustomBtn button;
    button.resize(160, 60);
    button.setDefaultTitle("Abgh");
    button.setDefaultTitleColor(Qt::red);
    button.setTextUnderLineStyle(style);
    return RenderWidget(button);
}

// The event goes straight to the widget without moving the real pointer. sendEvent returns after
// the event was handled, so a test can check the cursor on the next line.
void SendEnter(QWidget& widget) {
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(&widget, &event);
}

void SendLeave(QWidget& widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

// An LLCustomBtn of 100 x 40 at the top left of a shown window.
struct ButtonInWindow {
    ButtonInWindow() : button(new LLCustomBtn(&window)) {
        window.resize(300, 100);
        button->setGeometry(0, 0, 100, 40);
        window.show();
    }
    // Must stay declared before the button, whose initialiser takes its address. As the parent,
    // the window also deletes the button, which is why the plain pointer is never deleted here.
    QWidget window;
    LLCustomBtn* button;
};

const QColor kTeal(0x12, 0x69, 0x71);

// Pixels of about the teal: the title or fill of an enabled control, not its faded or greyed look.
bool Tealish(QColor c) {
    // A margin of 30 for each channel allows for smoothing but not for fading. Red is 18 in the
    // teal, so values up to 47 pass, while the teal mixed half and half with white has a red of
    // about 136 and fails.
    return c.alpha() > 200 && qAbs(c.red() - kTeal.red()) < 30 && qAbs(c.green() - kTeal.green()) < 30 &&
           qAbs(c.blue() - kTeal.blue()) < 30;
}

// Callers compare the count with 20 instead of 0, so a few stray edge pixels do not pass for a
// title.
int CountPixels(const QImage& image, const std::function<bool(QColor)>& test) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += test(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

// A dark desktop palette, as a dark theme gives it: light titles on dark grey, dimmer ones when disabled.
QPalette DarkPalette() {
    // The two colours are those of buttons and windows, and Qt derives the other roles from them.
    // The calls below must keep their order: setColor without a group writes all groups, so it
    // would wipe out the disabled colours if it came after them.
    QPalette dark(QColor(53, 53, 53), QColor(45, 45, 45));
    dark.setColor(QPalette::ButtonText, QColor(240, 240, 240));
    dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    return dark;
}

// A control enabled, disabled and enabled again, each grabbed over a white background.
struct EnabledDisabledLooks {
    QImage enabled, disabled, reenabled;
};
// The widget must come in enabled and is enabled again on return. The third picture lets a test
// check that being disabled leaves no trace in the look.
EnabledDisabledLooks GrabEnabledAndDisabled(QWidget& widget) {
    EnabledDisabledLooks looks;
    // On white, a colour drawn half transparent turns into a paler one, which a test of the colour
    // channels can see.
    looks.enabled = RenderWidget(widget, Qt::white);
    widget.setEnabled(false);
    looks.disabled = RenderWidget(widget, Qt::white);
    widget.setEnabled(true);
    looks.reenabled = RenderWidget(widget, Qt::white);
    return looks;
}

}  // namespace

// Qt Test runs each private slot as a test and first calls the slot of the same name ending in
// _data, if there is one, to fill its rows. Rename both together, or the test loses its data.
class CustomButtonsTest : public QObject {
    Q_OBJECT
  private slots:
    void bottomLeftFrameFlipsY() {
        // The y axis is turned over within the given height: 100 - 5 - 20 = 75, while x and the
        // size stay. A frame of the full height therefore keeps its place, and one that ends at
        // the top lands at 0.
        QCOMPARE(BottomLeftFrame(QRectF(10, 5, 30, 20), 100), QRectF(10, 75, 30, 20));
        QCOMPARE(BottomLeftFrame(QRectF(0, 0, 50, 100), 100), QRectF(0, 0, 50, 100));
        QCOMPARE(BottomLeftFrame(QRectF(0, 80, 5, 20), 100), QRectF(0, 0, 5, 20));
    }

    void nothingSetDrawsBlackFallbackTitleLeftAndCentred() {
        LLCustomBtn button;
        button.resize(200, 60);
        const QImage image = RenderWidget(button);
        // Two opposite corners are clear: without a background colour the button paints only its
        // title.
        QVERIFY(Transparent(image, 0, 0));
        QVERIFY(Transparent(image, 199, 59));
        const QRect ink = InkBounds(image, Dark);
        QVERIFY(!ink.isNull());
        // The bounds are those of the drawn ink and not of the text box, so a few pixels are
        // allowed for the font in use.
        QVERIFY2(ink.left() <= 3, qPrintable(QString::number(ink.left())));
        QVERIFY(qAbs(ink.center().y() - 30) <= 4);
        // Two ideographs at 17 pt: clearly larger than a default-size title.
        QVERIFY(ink.height() >= 14);
    }

    void cornersFollowRectCorners_data() {
        // The value is a set of bits: 1 top left, 2 top right, 4 bottom left, 8 bottom right. The
        // left side is thus 1 + 4 = 5, and -1 has all bits set, so it rounds every corner just as
        // 15 does.
        QTest::addColumn<qlonglong>("corners");
        QTest::addColumn<QList<bool>>("roundTlTrBlBr");
        QTest::newRow("none") << 0LL << QList<bool>{false, false, false, false};
        QTest::newRow("top left") << 1LL << QList<bool>{true, false, false, false};
        QTest::newRow("top right") << 2LL << QList<bool>{false, true, false, false};
        QTest::newRow("bottom left") << 4LL << QList<bool>{false, false, true, false};
        QTest::newRow("bottom right") << 8LL << QList<bool>{false, false, false, true};
        QTest::newRow("left side") << 5LL << QList<bool>{true, false, true, false};
        QTest::newRow("all bits") << 15LL << QList<bool>{true, true, true, true};
        QTest::newRow("rounded rectangle") << -1LL << QList<bool>{true, true, true, true};
    }
    void cornersFollowRectCorners() {
        QFETCH(qlonglong, corners);
        QFETCH(QList<bool>, roundTlTrBlBr);
        LLCustomBtn button;
        button.resize(100, 40);
        // An empty title has to be set, because a button without one draws its fallback title over
        // the fill.
        button.setDefaultTitle("");
        button.setDefaultBackgroundColor(Qt::blue);
        button.setRadius(8);
        button.setRectCorners(corners);
        const QImage image = RenderWidget(button);
        // In the order of the roundTlTrBlBr column, as both lists are read with the same index. In
        // a 100 x 40 button the last pixels are 99 and 39.
        const QList<QPoint> cornerPixels{{0, 0}, {99, 0}, {0, 39}, {99, 39}};
        for (int i = 0; i < 4; ++i) {
            const QPoint p = cornerPixels[i];
            QCOMPARE(Transparent(image, p.x(), p.y()), roundTlTrBlBr[i]);
        }
        QCOMPARE(image.pixelColor(50, 20), QColor(Qt::blue));
        // The middle of the top edge is filled as well, so rounding cuts the corners only and does
        // not move the edge inwards.
        QCOMPARE(image.pixelColor(50, 0), QColor(Qt::blue));
    }

    void imagePatternWinsOverColour() {
        LLCustomBtn button;
        button.resize(40, 40);
        button.setDefaultTitle("");
        button.setDefaultBackgroundColor(Qt::blue);
        button.setDefaultBackgroundImage(SolidPixmap(Qt::green));
        button.setSelectedBackgroundColor(Qt::red);
        QCOMPARE(RenderWidget(button).pixelColor(20, 20), QColor(Qt::green));
        button.setMouseDown(true);
        // No selected image is set, yet the default image still covers the selected colour: an
        // image wins over a colour in the pressed state too.
        QCOMPARE(RenderWidget(button).pixelColor(20, 20), QColor(Qt::green));
    }

    void pressedStateUsesSelectedValues() {
        LLCustomBtn button;
        button.resize(40, 40);
        button.setDefaultTitle("");
        button.setDefaultBackgroundColor(Qt::blue);
        button.setSelectedBackgroundColor(Qt::red);
        QCOMPARE(RenderWidget(button).pixelColor(20, 20), QColor(Qt::blue));
        // This sets the pressed state directly, without a mouse event. The next rendering picks
        // its colour by it.
        button.setMouseDown(true);
        QCOMPARE(RenderWidget(button).pixelColor(20, 20), QColor(Qt::red));
    }

    void customButtonTitlePosition_data() {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("expectedCentreX");
        QTest::newRow("left") << 0 << -1;
        QTest::newRow("centred") << 1 << 100;
        QTest::newRow("right") << 2 << -2;
        // Only 0 and 1 have a meaning of their own in these rows; 2 and the arbitrary 7 both put
        // the title at the right edge.
        QTest::newRow("any other value") << 7 << -2;
    }
    void customButtonTitlePosition() {
        QFETCH(int, alignment);
        QFETCH(int, expectedCentreX);
        LLCustomBtn button;
        button.resize(200, 50);
        button.setDefaultTitle("Title");
        // Red makes the title the only reddish thing in the picture, so the ink bounds are those
        // of the title.
        button.setDefaultTitleColor(Qt::red);
        button.setTextAlignment(alignment);
        CheckTitlePlacement(InkBounds(RenderWidget(button), Reddish), 200, 50, expectedCentreX);
    }

    void llButtonTitlePosition_data() {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("expectedCentreX");
        // LLButton takes Qt's alignment flags, not the numbers 0 to 2 of LLCustomBtn. Justified
        // has no look of its own and goes to the right edge.
        QTest::newRow("left") << int(Qt::AlignLeft) << -1;
        QTest::newRow("centred") << int(Qt::AlignHCenter) << 100;
        QTest::newRow("right") << int(Qt::AlignRight) << -2;
        QTest::newRow("justified") << int(Qt::AlignJustify) << -2;
    }
    void llButtonTitlePosition() {
        QFETCH(int, alignment);
        QFETCH(int, expectedCentreX);
        LLButton button;
        button.resize(200, 50);
        button.setDefaultTitle("Title");
        button.setDefaultTitleColor(Qt::red);
        button.setAlignment(Qt::Alignment(alignment));
        CheckTitlePlacement(InkBounds(RenderWidget(button), Reddish), 200, 50, expectedCentreX);
    }

    // LLCustomBtn draws a fallback title when none is set; the title that LLButton adds has no
    // such fallback.
    void llButtonWithoutTitleDrawsNoExtraTitle() {
        LLButton button;
        button.resize(200, 50);
        button.setDefaultTitleColor(Qt::red);
        QVERIFY(InkBounds(RenderWidget(button), Reddish).isNull());
    }

    void llButtonTitleIsBlackByDefault() {
        LLButton button;
        button.resize(200, 50);
        button.setDefaultTitle("Title");
        QVERIFY(!InkBounds(RenderWidget(button), Dark).isNull());
    }

    void decorationRows_data() {
        // The column runs counts the separate lines, and belowBaseline tells underlines from
        // strikethroughs. Style 5 lies outside the known range and must change no pixel.
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("runs");
        QTest::addColumn<bool>("belowBaseline");
        QTest::newRow("single underline") << 1 << 1 << true;
        QTest::newRow("double underline") << 2 << 2 << true;
        QTest::newRow("single strikethrough") << 3 << 1 << false;
        QTest::newRow("double strikethrough") << 4 << 2 << false;
        QTest::newRow("unknown style is plain") << 5 << 0 << false;
    }
    void decorationRows() {
        QFETCH(int, style);
        QFETCH(int, runs);
        QFETCH(bool, belowBaseline);
        // Style 0 is the undecorated look. It serves both as the picture to compare with and as
        // the one in which the baseline is found.
        const QImage plain = RenderDecorated(0);
        const QImage decorated = RenderDecorated(style);
        const auto differing = DifferingRowRuns(plain, decorated);
        QCOMPARE(differing.size(), runs);
        // Without a line there is no place to check.
        if (runs == 0) return;
        // The baseline lies at the bottom of the capital A.
        const QRect capital = InkBounds(plain.copy(0, 0, 12, plain.height()), Reddish);
        for (const auto& run : differing) {
            // One row of tolerance: a line that starts on the last row but one of the capital
            // still counts as an underline.
            const bool below = run.first >= capital.bottom() - 1;
            QVERIFY2(
                below == belowBaseline,
                qPrintable(
                    QString("rows %1-%2, baseline %3").arg(run.first).arg(run.second).arg(capital.bottom())));
        }
    }

    void clickOnlyOnReleaseInside() {
        ButtonInWindow shown;
        LLCustomBtn* button = shown.button;
        QSignalSpy clicks(button, &LLCustomBtn::action);

        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(button->mouseDown());
        // The point lies beyond the width of 100, but the event still reaches the button, as it
        // does for a mouse held down while it is dragged out. The press ends without a click.
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(150, 10));
        QVERIFY(!button->mouseDown());
        QCOMPARE(clicks.count(), 0);

        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
        // The last pixel inside, just as x = 100 below is the first one outside.
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(99, 39));
        QCOMPARE(clicks.count(), 1);
        // The signal carries the button itself, so one slot can serve several buttons and tell
        // them apart.
        QCOMPARE(clicks.at(0).at(0).value<LLCustomBtn*>(), button);

        // The right and bottom edges lie outside.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(100, 10));
        QCOMPARE(clicks.count(), 1);

        // A release without a press inside does nothing.
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(clicks.count(), 1);
    }

    void handCursorWhileTrackedInActiveWindow() {
        ButtonInWindow shown;
        LLCustomBtn* button = shown.button;
        shown.window.activateWindow();
        // Activation comes from the window system some time after the request. Without the wait,
        // the enter events below could arrive while the window is still inactive, and then no hand
        // is shown.
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));

        SendEnter(*button);
        // Qt sets this attribute when a widget gets a cursor of its own and clears it when that is
        // unset. It is still clear here because the hand cursor has not been asked for yet.
        QVERIFY(!button->testAttribute(Qt::WA_SetCursor));
        button->setIsHandCursor(true);
        SendEnter(*button);
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        SendLeave(*button);
        QVERIFY(!button->testAttribute(Qt::WA_SetCursor));
        // The button is left in the hovered state, so that it is taken out while it shows the
        // hand.
        SendEnter(*button);

        // Taken out and put back: hover no longer changes the cursor.
        button->removeFromSuperview();
        QVERIFY(button->parentWidget() == nullptr);
        // The window owns the button again from here and will delete it. A change of parent hides
        // a widget, which is why show() has to follow.
        button->setParent(&shown.window);
        button->show();
        SendEnter(*button);
        QVERIFY(!button->testAttribute(Qt::WA_SetCursor));
    }

    void noHandCursorWhileTheWindowIsInactive() {
        ButtonInWindow shown;
        LLCustomBtn* button = shown.button;
        button->setIsHandCursor(true);
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Makes sure that the other window really took over, or the missing hand below would prove
        // nothing.
        QVERIFY(!shown.window.isActiveWindow());
        SendLeave(*button);  // the pointer may have been over the button as its window showed
        SendEnter(*button);
        QVERIFY(!button->testAttribute(Qt::WA_SetCursor));
    }

    void filledButtonStoresWhiteTextColourOnFirstPaint() {
        NSButtonBackgroundColor button;
        button.resize(120, 40);
        // The text colour is not valid until it is set or the button is first painted. Code that
        // reads it earlier must be ready for that.
        QVERIFY(!button.textColor().isValid());
        RenderWidget(button);
        QCOMPARE(button.textColor(), QColor(Qt::white));
    }

    void filledButtonFillsRoundedAndCentresTitle() {
        NSButtonBackgroundColor button;
        button.resize(120, 40);
        button.Background_Color(QColor(0x12, 0x69, 0x71));
        button.setText("OK");
        const QImage image = RenderWidget(button);
        QVERIFY(Transparent(image, 0, 0));
        // This pixel lies left of the centred title, so it shows the bare fill and can be compared
        // exactly.
        QCOMPARE(image.pixelColor(5, 20), QColor(0x12, 0x69, 0x71));
        const QRect ink = InkBounds(image, Whitish);
        QVERIFY(!ink.isNull());
        QVERIFY2(qAbs(ink.center().x() - 60) <= 2, qPrintable(QString::number(ink.center().x())));
        QVERIFY2(qAbs(ink.center().y() - 20) <= 3, qPrintable(QString::number(ink.center().y())));
    }

    // The helper looks at the kind of button: the filled one has a text colour of its own, while a
    // plain QPushButton gets the colour through its palette.
    void setTextColorGoesToTextColorOrPalette() {
        NSButtonBackgroundColor filled;
        setTextColor(&filled, Qt::red);
        QCOMPARE(filled.textColor(), QColor(Qt::red));
        QPushButton plain("Title");
        setTextColor(&plain, Qt::red);
        QCOMPARE(plain.palette().color(QPalette::ButtonText), QColor(Qt::red));
        // A later title keeps the colour.
        plain.setText("Other");
        QCOMPARE(plain.palette().color(QPalette::ButtonText), QColor(Qt::red));
    }

    // The title colour given by setTextColor is the enabled look only: disabled, the palette's own disabled
    // title colour shows, in the light and the dark palette, also when the window's palette comes later.
    void disabledPushButtonTitleUsesThePaletteDisabledColour_data() {
        QTest::addColumn<QPalette>("palette");
        // Taken from the style and not from the running application, whose palette may follow the
        // desktop theme.
        QTest::newRow("light") << QApplication::style()->standardPalette();
        QTest::newRow("dark") << DarkPalette();
    }
    void disabledPushButtonTitleUsesThePaletteDisabledColour() {
        QFETCH(QPalette, palette);
        QWidget window;
        auto* button = new QPushButton("Add files", &window);
        button->setGeometry(0, 0, 160, 40);
        setTextColor(button, kTeal);
        // Set after the title colour on purpose: the button inherits the new palette, yet must
        // keep its own enabled colour and take over the disabled one.
        window.setPalette(palette);
        const EnabledDisabledLooks looks = GrabEnabledAndDisabled(*button);
        QVERIFY(CountPixels(looks.enabled, Tealish) > 20);
        QCOMPARE(CountPixels(looks.disabled, Tealish), 0);
        QCOMPARE(looks.reenabled, looks.enabled);
        const QColor disabledTitle = palette.color(QPalette::Disabled, QPalette::ButtonText);
        QCOMPARE(button->palette().color(QPalette::Disabled, QPalette::ButtonText), disabledTitle);
        const auto titleInk = [&](QColor c) {
            return qAbs(c.red() - disabledTitle.red()) < 8 && qAbs(c.green() - disabledTitle.green()) < 8 &&
                   qAbs(c.blue() - disabledTitle.blue()) < 8;
        };
        // The disabled title is looked for only where the enabled one stood. A similar grey in the
        // frame or elsewhere on the button is left out that way.
        const QRect enabledInk = InkBounds(looks.enabled, Tealish);
        QVERIFY(CountPixels(looks.disabled.copy(enabledInk), titleInk) > 20);
        // Both looks side by side, for a person to look at.
        QImage pair(button->width() * 2, button->height(), QImage::Format_ARGB32);
        QPainter painter(&pair);
        painter.drawImage(0, 0, button->grab().toImage());
        button->setEnabled(false);
        painter.drawImage(button->width(), 0, button->grab().toImage());
        // Painting is finished before the image is read for saving.
        painter.end();
        // Saving an image does not create missing folders.
        QDir().mkpath(ORMILO_SCREENSHOT_DIR);
        // The row's tag is part of the file name, so the light and the dark picture do not
        // overwrite each other.
        QVERIFY(pair.save(
            QString(ORMILO_SCREENSHOT_DIR "/button-enabled-disabled-%1.png").arg(QTest::currentDataTag())));
    }

    // The custom buttons draw in colours of their own: disabled, they draw faded, and as before once enabled.
    void disabledCustomButtonsDrawFaded_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("filled button") << "NSButtonBackgroundColor";
        QTest::newRow("custom button") << "LLCustomBtn";
        QTest::newRow("extra title button") << "LLButton";
    }
    void disabledCustomButtonsDrawFaded() {
        QFETCH(QString, kind);
        // One pointer to the base class holds any of the three kinds, so the checks at the end are
        // shared. QWidget has a virtual destructor, so deleting through it is correct.
        std::unique_ptr<QWidget> button;
        if (kind == "NSButtonBackgroundColor") {
            auto filled = std::make_unique<NSButtonBackgroundColor>();
            // The teal is the fill in the first two kinds and the title in LLButton. Either way,
            // its pixels are what must vanish when the button is disabled.
            filled->Background_Color(kTeal);
            filled->setText("Convert");
            button = std::move(filled);
        } else if (kind == "LLCustomBtn") {
            auto custom = std::make_unique<LLCustomBtn>();
            custom->setDefaultBackgroundColor(kTeal);
            custom->setDefaultTitle("Convert");
            custom->setDefaultTitleColor(Qt::white);
            button = std::move(custom);
        } else {
            auto extra = std::make_unique<LLButton>();
            extra->setDefaultTitle("Convert");
            extra->setDefaultTitleColor(kTeal);
            // With no teal fill, the title alone has to give more than 20 teal pixels, which a
            // large bold font makes certain enough.
            extra->setFont(QFont(extra->font().family(), 20, QFont::Bold));
            button = std::move(extra);
        }
        button->resize(160, 40);
        const EnabledDisabledLooks looks = GrabEnabledAndDisabled(*button);
        QVERIFY(CountPixels(looks.enabled, Tealish) > 20);
        QCOMPARE(CountPixels(looks.disabled, Tealish), 0);
        // Together with the line before, this tells faded from gone: no full teal is left, but
        // something is still drawn on the white.
        QVERIFY(CountPixels(looks.disabled, [](QColor c) { return c != QColor(Qt::white); }) > 20);
        QCOMPARE(looks.reenabled, looks.enabled);
    }

    // Only the left button presses and clicks; the others neither press nor end a left press.
    void onlyTheLeftButtonClicks_data() {
        QTest::addColumn<Qt::MouseButton>("other");
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    void onlyTheLeftButtonClicks() {
        QFETCH(Qt::MouseButton, other);
        ButtonInWindow shown;
        LLCustomBtn* button = shown.button;
        QSignalSpy clicks(button, &LLCustomBtn::action);

        QTest::mousePress(button, other, {}, QPoint(10, 10));
        QVERIFY(!button->mouseDown());
        QTest::mouseRelease(button, other, {}, QPoint(10, 10));
        QCOMPARE(clicks.count(), 0);

        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
        // The left button still counts as held, so this release must neither click nor end the
        // press. The left release below then gives the one click.
        QTest::mouseRelease(button, other, {}, QPoint(10, 10));
        QVERIFY(button->mouseDown());
        QCOMPARE(clicks.count(), 0);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!button->mouseDown());
        QCOMPARE(clicks.count(), 1);
    }

  private:
    // Placement of the title ink: expectedCentreX -1 means at the left edge, -2 at the right edge.
    static void CheckTitlePlacement(const QRect& ink, int width, int height, int expectedCentreX) {
        // Needed before the checks below: a null rectangle has 0 as its left edge and would pass
        // as a title at the left.
        QVERIFY(!ink.isNull());
        // With a width of 200, a title at the right must end at pixel 196 or later, the last pixel
        // being 199. That leaves the same gap of three pixels as on the left.
        if (expectedCentreX == -1)
            QVERIFY2(ink.left() <= 3, qPrintable(QString::number(ink.left())));
        else if (expectedCentreX == -2)
            QVERIFY2(ink.right() >= width - 4, qPrintable(QString::number(ink.right())));
        else
            QVERIFY2(qAbs(ink.center().x() - expectedCentreX) <= 2,
                     qPrintable(QString::number(ink.center().x())));
        QVERIFY(qAbs(ink.center().y() - height / 2) <= 4);
    }
};

// The main function made here creates the QApplication before it runs the slots, and the widgets
// they build need it.
QTEST_MAIN(CustomButtonsTest)
#include "CustomButtonsTest.moc"
