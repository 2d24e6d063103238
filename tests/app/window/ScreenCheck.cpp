// The program's main window on a real X server (run under Xvfb), built as the program builds it: sample
// photos dropped on it through a real drop event,
// a run started with the mouse, and the summary sheet at its end; then, in each language, a table longer
// than the window with done and failed rows. Screenshots go into the folder given by ORMILO_SCREENSHOT_DIR,
// for a person to look at.
#include "RunHarness.h"
#include "common/IsolatedQtTestMain.h"

#include "window/DragDropView.h"
#include "window/MainWindowHooks.h"
#include "window/NSMianWindow.h"
#include "window/OrmiloTableModel.h"

#include "core/LocalizedText.h"
#include "core/NSUserInfo.h"

#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTableView>
#include <QToolTip>

using namespace ormilo::test;

namespace {

void Screenshot(const QString& name) {
    const QString folder = qEnvironmentVariable("ORMILO_SCREENSHOT_DIR", QDir::currentPath());
    QDir().mkpath(folder);
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/" + name + ".png"));
}

// The photos to drop: the third-party samples, else the fixtures.
QStringList Photos(const ScratchFolder& folder) {
    const QString samples = QString::fromLatin1(ORMILO_SAMPLES_DIR);
    const QString from = SamplesPresent() ? samples : QString::fromStdString(FixturePath("").string());
    QStringList photos;
    for (const QString& name : QDir(from).entryList({"*.heic"}, QDir::Files)) {
        QFile::copy(from + "/" + name, folder.File(name));
        photos << folder.File(name);
    }
    return photos;
}

// The hooks of the program's main window, in the style the screenshots are taken in.
WindowHooks ProgramHooks() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    WindowHooks hooks;
    ConnectMainWindow(hooks);
    return hooks;
}

}  // namespace

class ScreenCheck : public QObject {
    Q_OBJECT
  private slots:
    void dropRunAndSummary() {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            QSKIP("needs an X server (run under xvfb-run)");
        ScratchFolder sources;
        ScratchFolder out;
        const QStringList photos = Photos(sources);
        QVERIFY(!photos.isEmpty());
        NSMianWindow window(ProgramHooks());
        ViewController& controller = *ViewController::shareInstance();
        window.resize(1120, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(300);
        Screenshot("1-before");

        auto* dropView = controller.findChild<DragDropView*>("DropView");
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& photo : photos) urls << QUrl::fromLocalFile(photo);
        data.setUrls(urls);
        const QPoint at(dropView->width() / 2, dropView->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dropView, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dropView, &drop);
        QCOMPARE(controller.TablePathArr().size(), size_t(photos.size()));
        ChooseCustomFolder(controller, out.Path());
        QTest::qWait(300);
        Screenshot("2-dropped");

        QSignalSpy ended(&controller, &ViewController::RunEnded);
        QTest::mouseClick(controller.findChild<QPushButton*>("OrmiloBt"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(controller.CurrOrmiloData() != nullptr || !ended.isEmpty(), 20000);
        QTest::qWait(2500);
        Screenshot("3-during");
        QVERIFY(ended.wait(photos.size() * 20000));
        QMessageBox* sheet = nullptr;
        QTRY_VERIFY((sheet = window.findChild<QMessageBox*>()) && sheet->isVisible());
        QCOMPARE(sheet->informativeText(),
                 QStringLiteral("Conversion finished. Files saved: %1.").arg(out.Entries().size()));
        QTest::qWait(300);
        Screenshot("4-after");
        sheet->close();
        window.close();
        QVERIFY(!window.isVisible());
    }

    // Forty rows in the smallest window: three converted, five failed for a relative output folder, the rest
    // waiting; the second row's name is too long for its cell and ends in "…" before the size column. The
    // table scrolls down but never sideways; the long name and the first failed row's text are their cells'
    // tooltips, whole.
    void longTableWithFailedRows_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("name");
        QTest::newRow("English") << 0 << "rows-english";
        QTest::newRow("Chinese") << 1 << "rows-chinese";
    }
    void longTableWithFailedRows() {
        QFETCH(int, language);
        QFETCH(QString, name);
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            QSKIP("needs an X server (run under xvfb-run)");
        NSUserInfo::shareInstance().setLanguage(language);
        ScratchFolder sources;
        ScratchFolder out;
        const QString longName =
            QStringLiteral("a very long file name of a photo taken on a summer holiday by the sea.heic");
        QStringList photos;
        for (int number = 1; number <= 40; ++number)
            photos << CopyFixture("odd_451x333.heic", sources.Path(),
                                  number == 2   ? longName
                                  : number == 3 ? QStringLiteral("p3 & more.heic")
                                                : QStringLiteral("p%1.heic").arg(number));
        NSMianWindow window(ProgramHooks());
        ViewController& controller = *ViewController::shareInstance();
        controller.setRowWait(std::chrono::milliseconds(0));
        auto alerts = RecordAlerts(controller);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(window.minimumSize());
        controller.dragDropViewFileList(photos);
        const OrmiloRows rows = controller.TablePathArr();
        const auto runRows = [&](int first, int last, const QString& folderText) {
            for (int row = 0; row < int(rows.size()); ++row)
                rows[row]->isSelect = row >= first && row <= last;
            ChooseCustomFolder(controller, folderText);
            return RunToEnd(controller);
        };
        QVERIFY(runRows(0, 2, out.Path()));
        QVERIFY(runRows(3, 7, QStringLiteral("relative/x")));
        QCOMPARE(out.Entries().size(), 3);
        const QString failure = LocalizedText(QStringLiteral("FileNotThereTitle"));
        QCOMPARE(rows[3]->ToErrInfo, failure);

        auto* table = controller.findChild<QTableView*>("TableView");
        QTRY_VERIFY(table->verticalScrollBar()->isVisible());
        QVERIFY(!table->horizontalScrollBar()->isVisible());
        const auto hover = [&](int row, int column, const QString& tip) {
            const QPoint at = table->visualRect(controller.TableModel()->index(row, column)).center();
            QTest::mouseMove(table->viewport(), at);
            QHelpEvent event(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
            QApplication::sendEvent(table->viewport(), &event);
            QTRY_COMPARE(QToolTip::text(), tip);
        };
        hover(1, NameColumn, longName);
        hover(3, StateColumn, failure);
        QTest::qWait(300);
        Screenshot(name);
        QToolTip::hideText();
        window.close();
        NSUserInfo::shareInstance().setLanguage(0);
    }
};

ORMILO_ISOLATED_QTEST_MAIN(ScreenCheck)
#include "ScreenCheck.moc"
