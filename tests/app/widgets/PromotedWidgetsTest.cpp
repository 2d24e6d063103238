// The custom widgets as promoted widgets of an interface file: uic makes them and sets their properties.
#include <QTest>

#include "ui_PromotedWidgets.h"

// Builds a form through the setupUi that uic generated and reads the properties back from the
// finished widgets. This covers what the other widget tests do not: that the properties can be set
// from an interface file and arrive with the right type and value.
class PromotedWidgetsTest : public QObject {
    Q_OBJECT
  private slots:
    void interfaceFileSetsTheProperties() {
        QWidget form;
        Ui::PromotedWidgets ui;
        // The widgets become children of form, which owns them, so the pointers in ui are valid
        // only while form lives.
        ui.setupUi(&form);
        QVERIFY(ui.customButton->isHandCursor());
        QCOMPARE(ui.customButton->radius(), 6.0);
        QCOMPARE(ui.customButton->rectCorners(), LLCustomBtn::kAllCorners);
        QCOMPARE(ui.customButton->defaultTitle(), QString("Start"));
        QCOMPARE(ui.customButton->textAlignment(), 1);
        QCOMPARE(ui.customButton->textUnderLineStyle(), 2);
        QCOMPARE(ui.customButton->defaultTitleColor(), QColor(Qt::white));
        QCOMPARE(ui.customButton->defaultBackgroundColor(), QColor(0x12, 0x69, 0x71));
        QVERIFY(!ui.customButton->defaultBackgroundImage().isNull());
        QCOMPARE(ui.linkButton->defaultTitle(), QString("Website"));
        QCOMPARE(ui.linkButton->textUnderLineStyle(), 1);
        QCOMPARE(ui.linkButton->alignment(), Qt::AlignLeft);
        QCOMPARE(ui.filledButton->BackgroundColor(), QColor(0x12, 0x69, 0x71));
        // Succeeds only if the panel really is of the promoted class, not a plain QWidget.
        QVERIFY(qobject_cast<NSViewColorWhiteToBlack*>(ui.panel) != nullptr);
    }
};

QTEST_MAIN(PromotedWidgetsTest)
#include "PromotedWidgetsTest.moc"
