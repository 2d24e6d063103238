// The preview window: it toggles on each request and always shows the latest request's file, of any of the
// five output types; a file it cannot read shows a message.
#include "common/IsolatedQtTestMain.h"

#include "window/NSOCPreView.h"
#include "window/PreviewImage.h"
#include "window/PreviewPanel.h"

#include "platform/ImageEncoder.h"

#include "common/RoadTestSupport.h"

using ormilo::test::ScratchFolder;

namespace {

// Returns the path, or an empty string when encoding or writing fails. The file object closes on
// return, so the data is complete on disk before a preview reads it.
QString WriteImage(const ScratchFolder& folder, const QString& name, ImageType type, const QSize& size) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    if (!EncodeImage(image, type, 90, bytes)) return {};
    QFile file(folder.File(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return file.fileName();
}

// Asks for a preview of path and lets the window read its item.
void Request(const QString& path) {
    NSOCPreView::shareInstance().PreViewFilePaht(QUrl::fromLocalFile(path));
    // The panel reads its item from the event loop, so its visibility, file and text are checked
    // only after this.
    QCoreApplication::processEvents();
}

}  // namespace

// All tests share the one panel, so each must leave it hidden or hide it first; otherwise the next
// request would close it instead of opening it.
class PreviewTest : public QObject {
    Q_OBJECT
  private slots:
    void toggles() {
        ScratchFolder folder;
        const QString a = WriteImage(folder, "a.PNG", ImageType::Png, {40, 30});
        const QString b = WriteImage(folder, "b.PNG", ImageType::Png, {40, 30});
        const QString c = WriteImage(folder, "c.JPG", ImageType::Jpg, {40, 30});
        const QString d = WriteImage(folder, "d.TIFF", ImageType::Tiff, {40, 30});
        PreviewPanel* panel = PreviewPanel::sharedPreviewPanel();
        Request(a);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->ShownFile(), a);
        // A request while the panel is open closes it, even for another file; b itself is not
        // shown.
        Request(b);
        QVERIFY(!panel->isVisible());
        Request(c);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->ShownFile(), c);
        QCOMPARE(panel->windowTitle(), QStringLiteral("c.JPG"));
        // Closed by hand, the panel must open at the next request. A toggle that merely counted
        // requests would hide it at this fourth one.
        panel->close();
        Request(d);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->ShownFile(), d);
        QCOMPARE(panel->windowType(), Qt::Window);
        QVERIFY(!(panel->windowFlags() & Qt::WindowStaysOnTopHint));
        panel->hide();
    }

    void everyOutputType_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("JPG") << int(ImageType::Jpg) << "x.JPG";
        QTest::newRow("PNG") << int(ImageType::Png) << "x.PNG";
        QTest::newRow("BMP") << int(ImageType::Bmp) << "x.BMP";
        // This file carries the extension of an ordinary JPEG, so a reader going by the name alone
        // would choose the wrong format.
        QTest::newRow("JPEG 2000") << int(ImageType::Jpeg2000) << "x.JPEG";
        QTest::newRow("TIFF") << int(ImageType::Tiff) << "x.TIFF";
    }
    void everyOutputType() {
        QFETCH(int, type);
        QFETCH(QString, name);
        ScratchFolder folder;
        const QString path = WriteImage(folder, name, static_cast<ImageType>(type), {64, 48});
        QVERIFY(!path.isEmpty());
        // Bounds larger than the image do not enlarge it.
        QCOMPARE(PreviewImage(path, {1000, 1000}).size(), QSize(64, 48));
        // Larger than the bounds: read scaled, aspect kept.
        QCOMPARE(PreviewImage(path, {32, 32}).size(), QSize(32, 24));
    }

    // An image past Qt's allocation limit at its full size is read at the shown size.
    void hugeJpegShownScaled() {
        ScratchFolder folder;
        // At four bytes a pixel the full image would take 432 million bytes.
        const QString path = WriteImage(folder, "huge.JPG", ImageType::Jpg, {12000, 9000});
        QVERIFY(!path.isEmpty());
        // Both sides shrink by the same factor, 12000 / 1600 = 9000 / 1200 = 7.5, so the result
        // fills the bounds exactly.
        QCOMPARE(PreviewImage(path, {1600, 1200}).size(), QSize(1600, 1200));
    }

    void unreadableFiles() {
        ScratchFolder folder;
        QFile corrupt(folder.File("bad.PNG"));
        QVERIFY(corrupt.open(QIODevice::WriteOnly));
        // The signature is valid and the rest is not, so the file is recognised as PNG and fails
        // only while being decoded.
        corrupt.write("\x89PNG\r\n\x1a\nnot really");
        corrupt.close();
        PreviewPanel* panel = PreviewPanel::sharedPreviewPanel();
        panel->hide();
        for (const QString& path : {corrupt.fileName(), folder.File("missing.JPG")}) {
            Request(path);
            QVERIFY(panel->isVisible());
            QVERIFY(panel->ShownFile().isEmpty());
            QCOMPARE(panel->text(), QStringLiteral("Cannot read the file"));
            // Closes the panel again, so that the first request for the next path opens it.
            Request(path);
        }
    }
};

ORMILO_ISOLATED_QTEST_MAIN(PreviewTest)
#include "PreviewTest.moc"
