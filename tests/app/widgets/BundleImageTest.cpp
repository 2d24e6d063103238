// Every image the windows load by name is compiled in and decodes.
#include <QTest>

#include "widgets/BundleImage.h"

class BundleImageTest : public QObject {
    Q_OBJECT
  private slots:
    void namedImagesLoad_data() {
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"ToBt", "StopToBt", "NoTo", "ToComplete", "PreBt", "DeleteBt", "LogoR", "HeadLogo", "ormilo"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void namedImagesLoad() {
        QFETCH(QString, name);
        const QPixmap image = BundleImage(name);
        QVERIFY2(!image.isNull(), qPrintable(name + " (is Qt's SVG image plugin installed?)"));
        // Something is drawn: not every pixel is the same.
        const QImage pixels = image.toImage();
        QVERIFY(pixels.pixel(0, 0) != pixels.pixel(pixels.width() / 2, pixels.height() / 2));
    }
    void unknownNameGivesNoImage() { QVERIFY(BundleImage("NoSuchImage").isNull()); }
};

QTEST_MAIN(BundleImageTest)
#include "BundleImageTest.moc"
