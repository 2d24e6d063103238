// ColorHex: six hexadecimal digits in any case and with surrounding blanks, anything else white.
#include <QTest>

#include "widgets/ColorHex.h"

// Runs ColorHex over a table of texts and compares the colour it returns with the expected one.
// The rows separate texts of the wrong form, which give white, from six-character texts with
// unreadable digits, which do not.
class ColorHexTest : public QObject {
    Q_OBJECT
  private slots:
    void colours_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("expected");
        const QColor red(0xFC, 0x3D, 0x39);
        QTest::newRow("lower case") << "fc3d39" << red;
        QTest::newRow("blanks and line end") << " FC3D39\n" << red;
        QTest::newRow("mixed case") << "Fc3D39" << red;
        QTest::newRow("tab around") << "\tfc3d39 \r\n" << red;
        QTest::newRow("number sign") << "#fc3d39" << QColor(Qt::white);
        QTest::newRow("three digits") << "fc3" << QColor(Qt::white);
        QTest::newRow("empty") << "" << QColor(Qt::white);
        // The length is right, so this is not white: a pair that cannot be read counts as 0.
        QTest::newRow("unreadable pieces") << "zz0000" << QColor(0, 0, 0);
        // The pair "1z" is read up to the z and gives 1.
        QTest::newRow("reading stops at a non-digit") << "1z0000" << QColor(1, 0, 0);
        QTest::newRow("white") << "ffffff" << QColor(255, 255, 255);
        QTest::newRow("teal") << "126971" << QColor(0x12, 0x69, 0x71);
    }
    void colours() {
        QFETCH(QString, text);
        QFETCH(QColor, expected);
        const QColor colour = ColorHex(text);
        // Comparing rgba() leaves out how each QColor stores its value.
        QCOMPARE(colour.rgba(), expected.rgba());
        QCOMPARE(colour.alphaF(), 1.0f);
    }
};

QTEST_GUILESS_MAIN(ColorHexTest)
#include "ColorHexTest.moc"
