// The About window: its layout in the numbers of its bottom-left frames, the measured texts, the rendered
// window in both languages (kept as screenshots in the build tree) and the web-site link.
#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QIcon>
#include <QPushButton>
#include <QtTest>

#include "common/IsolatedQtTestMain.h"
#include "core/LocalizedText.h"
#include "core/NSUserInfo.h"
#include "window/AboutLayout.h"
#include "window/NSWindowsAbout.h"
#include "window/TextMeasure.h"

namespace {

// The views laid out in the window itself, and the two inside the logo band.
const QStringList kRowViews = {"LogoView", "VersionTitle", "Version", "WebsiteTitle", "Website", "Copyright"};
// These two are children of LogoView, so their geometry is relative to the band and cannot be
// compared directly with that of the row views. That is why overlaps are checked per list.
const QStringList kBandViews = {"AppLogo", "AppName"};

// The search is recursive, so it also reaches the views inside the band. The result is
// dereferenced unchecked: the name must be the object name of an existing child.
QWidget& View(QWidget& window, const QString& name) { return *window.findChild<QWidget*>(name); }

// Where a view's content stands: for the left-aligned texts the width of the text in the view's own font
// from the view's left edge (their frames may touch: the label column is 65 points wide and the link starts
// 64 points on), for the rest the whole view.
QRect ContentBox(QWidget& view) {
    static const QStringList leftAligned = {"VersionTitle", "Version", "WebsiteTitle", "Website", "AppName"};
    if (!leftAligned.contains(view.objectName())) return view.geometry();
    // The text is read as a property because the link is a push button and the others are labels;
    // both have a "text" property.
    const qreal width = QFontMetricsF(view.font()).horizontalAdvance(view.property("text").toString());
    // Rounds outwards, so a text ending in the middle of a pixel still claims that whole pixel.
    return QRectF(view.x(), view.y(), width, view.height()).toAlignedRect();
}

}  // namespace

class AboutWindowTest : public QObject {
    Q_OBJECT

  private:
    std::vector<QUrl> opened_;

    // The returned lambda holds this, so a controller built from it must not outlive the test
    // object. Links land in opened_ instead of reaching a browser.
    NSWindowsAbout::Sources RecordingSources() {
        return NSWindowsAbout::Sources{[this](const QUrl& url) { opened_.push_back(url); }};
    }

  private slots:
    // The program's own icon, as the program sets it at start-up; the logo shows it.
    void initTestCase() { QGuiApplication::setWindowIcon(QIcon(":/images/ormilo")); }

    void init() {
        opened_.clear();
        // The settings store is shared by the whole process and keeps the language of the previous
        // test, so each test starts again from English.
        NSUserInfo::shareInstance().setLanguage(0);
    }

    void layoutInBottomLeftNumbers() {
        // The arguments are the window, the logo, and the widths of the name and of the link. The
        // fields come out 5 points wider than the texts: the name gives 105 and x = (400 - 105) /
        // 2 = 147.5, the link 155 and x = 122.5, before the shift of 32.
        const AboutFrames frames = AboutLayout(QSizeF(400, 260), QSizeF(64, 64), 100, 150);
        // y counts from the bottom, so the top edge is at 132 + 132 = 264, 4 points above the 260
        // of the window.
        QCOMPARE(frames.LogoView, QRectF(0, 132, 400, 132));
        QCOMPARE(frames.AppName, QRectF(147.5 + 32, 56, 105, 20));
        QCOMPARE(frames.AppLogo, QRectF(147.5 - 32, 34, 64, 64));
        QCOMPARE(frames.Copyright, QRectF(0, 10, 400, 20));
        QCOMPARE(frames.WebsiteTitle, QRectF(122.5 - 32, 46, 65, 20));
        QCOMPARE(frames.Website, QRectF(122.5 + 32, 47, 155, 20));
        QCOMPARE(frames.VersionTitle, QRectF(122.5 - 32, 71, 65, 20));
        QCOMPARE(frames.Version, QRectF(122.5 + 32, 71, 155, 20));
    }

    // A longer link moves the link and its label together: the link stays centred plus 32, the label 64
    // points to its left.
    void linkStaysCentred_data() {
        QTest::addColumn<float>("linkWidth");
        for (const float width : {20.0F, 150.0F, 251.5F, 355.0F})
            QTest::newRow(qPrintable(QString::number(width))) << width;
    }
    void linkStaysCentred() {
        QFETCH(float, linkWidth);
        const AboutFrames frames = AboutLayout(QSizeF(400, 260), QSizeF(64, 64), 80, linkWidth);
        // The shift is applied after centring, so the width drops out: for 150 the field runs from
        // 154.5 to 309.5, whose middle is 232.
        QCOMPARE(frames.Website.center().x(), 200.0 + 32);
        QCOMPARE(frames.Website.x() - frames.WebsiteTitle.x(), 64.0);
        QCOMPARE(frames.Version.x(), frames.Website.x());
        QCOMPARE(frames.VersionTitle.x(), frames.WebsiteTitle.x());
    }

    void textMeasure() {
        QCOMPARE(widthForStringFontSize(QString(), 13), 0.0F);
        QCOMPARE(widthForStringFontSize("", 13), 0.0F);
        const float word = widthForStringFontSize("Ormilo", 13);
        QVERIFY(word > 20 && word < 120);
        // Twice the font size should give about twice the width; the factor 1.5 leaves room for
        // rounding in the font's metrics.
        QVERIFY(widthForStringFontSize("Ormilo", 26) > 1.5F * word);
        const float wrapped = widthForStringFontSize(QString("Ormilo ").repeated(40), 13);  // its widest line
        QVERIFY(wrapped > 300 && wrapped <= 360);
        const float broken =
            widthForStringFontSize(QString("W").repeated(200), 13);  // one word, broken in lines
        QVERIFY(broken > 330 && broken <= 360);
    }

    void oneControllerPerProcess() {
        QCOMPARE(NSWindowsAbout::shareInstance(), NSWindowsAbout::shareInstance());
        // Holds only while no other test shows the shared controller; the others build controllers
        // of their own.
        QVERIFY(!NSWindowsAbout::shareInstance()->window());
    }

    void nothingBeforeTheFirstShow() {
        NSWindowsAbout controller(RecordingSources());
        // A language change may come before the window exists; refreshing must then neither fail
        // nor create it.
        controller.RefreshUI();
        QVERIFY(!controller.window());
    }

    void renderedInBothLanguages_data() {
        QTest::addColumn<qint64>("language");
        QTest::addColumn<QString>("table");
        QTest::newRow("English") << qint64(0) << "GB";
        QTest::newRow("Chinese") << qint64(1) << "CN";
    }
    void renderedInBothLanguages() {
        QFETCH(qint64, language);
        QFETCH(QString, table);
        // The language is set before Show, so the window is built and measured with the texts of
        // that language.
        NSUserInfo::shareInstance().setLanguage(language);
        if (language == 1)
            QVERIFY2(!QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty(),
                     "no font for Chinese: install fonts-wqy-microhei");
        NSWindowsAbout controller(RecordingSources());
        controller.Show(nullptr);
        QWidget& window = *controller.window();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The expected texts come straight from the named table, not through the current language,
        // so a window using the wrong table fails here.
        const StringTable& texts = StringTable::Bundle(table);
        QCOMPARE(window.windowTitle(), texts.Text("About"));
        QCOMPARE(static_cast<QLabel&>(View(window, "Copyright")).text(), texts.Text("Copyright"));
        QCOMPARE(static_cast<QPushButton&>(View(window, "Website")).text(), texts.Text("WebsiteURL"));
        QCOMPARE(static_cast<QLabel&>(View(window, "Version")).text(), QString(ORMILO_BUNDLE_VERSION));
        QCOMPARE(static_cast<QLabel&>(View(window, "AppName")).text(), QString("Ormilo"));
        QVERIFY(!static_cast<QLabel&>(View(window, "AppLogo")).pixmap().isNull());

        // A view's geometry is in its parent's coordinates, so this one test serves both the rows
        // in the window and the views in the band.
        const auto inside = [](const QWidget& view) {
            return view.parentWidget()->rect().contains(view.geometry());
        };
        // Compares each pair once and returns the first clash as text, so that a failing
        // comparison prints the two names; an empty string means no overlap.
        const auto apart = [&](const QStringList& names) {
            for (qsizetype i = 0; i < names.size(); ++i)
                for (qsizetype j = i + 1; j < names.size(); ++j)
                    if (ContentBox(View(window, names[i])).intersects(ContentBox(View(window, names[j]))))
                        return names[i] + " overlaps " + names[j];
            return QString();
        };
        // The band's frame reaches 4 points above the window, as its numbers give; every text is inside.
        for (const QString& name : kRowViews.mid(1) + kBandViews)
            QVERIFY2(inside(View(window, name)), qPrintable(name));
        QCOMPARE(apart(kRowViews), QString());
        QCOMPARE(apart(kBandViews), QString());
        // The first name is the band itself. At a height of 260 it covers y from -4 to 127, and
        // the version row starts at 260 - 71 - 20 = 169.
        for (const QString& name : kRowViews.mid(1))
            QVERIFY2(View(window, name).geometry().top() >= View(window, "LogoView").geometry().bottom(),
                     qPrintable(name + " under the band"));

        const QRect link = View(window, "Website").geometry();
        // An integer rectangle's center() is rounded down: a field 155 wide from 154 gives 231,
        // while its true middle is 231.5. The 0.5 makes up for that, and the tolerance covers even
        // widths and rounded positions.
        QVERIFY(qAbs(link.center().x() + 0.5 - (window.width() / 2.0 + 32)) <= 1);
        QCOMPARE(link.x() - View(window, "WebsiteTitle").geometry().x(), 64);
        for (const QString& name : kRowViews.mid(1) + kBandViews)
            QVERIFY2(ContentBox(View(window, name)).right() <= View(window, name).geometry().right(),
                     qPrintable(name + " fits its field"));

        const QImage shot = window.grab().toImage();
        QDir().mkpath(ORMILO_SCREENSHOT_DIR);
        QVERIFY(shot.save(QString(ORMILO_SCREENSHOT_DIR "/about-%1.png").arg(table)));
        QCOMPARE(shot.pixelColor(4, 4), QColor("#126971"));  // the teal band
        // The name's position is relative to the band, which itself starts above the window, so it
        // is moved into window coordinates before the screenshot is searched.
        const QRect name = View(window, "AppName").geometry().translated(View(window, "LogoView").pos());
        // One fully white pixel is enough: the edges of the letters are blended with the band,
        // only the core of a stroke keeps the pure colour.
        bool white = false;
        for (int x = name.left(); x <= name.right() && !white; ++x)
            for (int y = name.top(); y <= name.bottom() && !white; ++y)
                white = shot.pixelColor(x, y) == Qt::white;
        QVERIFY2(white, "the name is drawn in white");
    }

    // The geometry worked out by hand from the window's 400 x 260 points, the 64-point logo and the measured
    // widths of the name and the link (each box is its text's width plus 5). In Qt's top-left numbers:
    // the link is centred and moved 32 right, its bottom 47 above the window's (top 260 - 47 - 20 = 193);
    // the copyright row's bottom is 10 above the window's (top 230); the logo is centred in the 132-point
    // band (top 34) on the name's box less 32.
    void frameHelperGivesTheWidgetGeometry() {
        NSWindowsAbout controller(RecordingSources());
        controller.Show(nullptr);
        QWidget& window = *controller.window();
        QWidget& link = View(window, "Website");
        QCOMPARE(window.size(), QSize(400, 260));
        QCOMPARE(View(window, "AppLogo").size(), QSize(64, 64));
        const float nameBox =
            widthForStringFontSize("Ormilo", View(window, "AppName").font().pointSizeF()) + 5;
        const float linkBox =
            widthForStringFontSize(LocalizedText("WebsiteURL"), link.font().pointSizeF()) + 5;
        QCOMPARE(link.geometry(), QRectF((400 - linkBox) / 2 + 32, 193, linkBox, 20).toRect());
        QCOMPARE(View(window, "Copyright").geometry(), QRect(0, 230, 400, 20));
        QCOMPARE(View(window, "AppLogo").geometry(), QRectF((400 - nameBox) / 2 - 32, 34, 64, 64).toRect());
    }

    void websiteOpensTheLocalisedAddress() {
        NSWindowsAbout controller(RecordingSources());
        controller.Show(nullptr);
        QTest::mouseClick(&View(*controller.window(), "Website"), Qt::LeftButton);
        QCOMPARE(opened_, std::vector<QUrl>{QUrl("https://ormilo.example/")});
    }

    void languageSwitchRelaysAHiddenWindow() {
        NSWindowsAbout controller(RecordingSources());
        controller.Show(nullptr);
        QWidget& window = *controller.window();
        QWidget& link = View(window, "Website");
        const QRect english = link.geometry();
        // The widgets are still used after this, so closing must hide the window and not delete
        // it.
        window.close();
        NSUserInfo::shareInstance().setLanguage(1);
        // The new language has to be stored first, since the refresh takes its texts from it.
        controller.RefreshUI();
        QVERIFY(!window.isVisible());
        QCOMPARE(static_cast<QPushButton&>(link).text(), QString("https://ormilo.example/zh/"));
        QCOMPARE(window.windowTitle(), QString("关于 Ormilo"));
        QVERIFY(link.width() > english.width());
        // The field grows around a fixed centre, so half of the extra width goes to the left.
        QVERIFY(link.x() < english.x());
        QVERIFY(qAbs(link.geometry().center().x() + 0.5 - (window.width() / 2.0 + 32)) <= 1);
    }
};

ORMILO_ISOLATED_QTEST_MAIN(AboutWindowTest)
#include "AboutWindowTest.moc"
