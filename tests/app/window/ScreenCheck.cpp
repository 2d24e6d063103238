// The program's main window on a real X server (run under Xvfb), built as the program builds it: sample
// photos dropped on it through a real drop event,
// a run started with the mouse, and the summary sheet at its end. Screenshots before, during and after the
// run go into the folder given by ORMILO_SCREENSHOT_DIR, for a person to look at.
#include "RunHarness.h"
#include "common/IsolatedQtTestMain.h"

#include "window/DragDropView.h"
#include "window/MainWindowHooks.h"
#include "window/NSMianWindow.h"

#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>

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
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        WindowHooks hooks;
        ConnectMainWindow(hooks);
        NSMianWindow window(hooks);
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
};

ORMILO_ISOLATED_QTEST_MAIN(ScreenCheck)
#include "ScreenCheck.moc"
