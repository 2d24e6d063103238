// Whole runs of the main window: the rows' outcomes, the files on disk and their types, the summary, stops,
// refusals during a run, closing during a run, and two windows writing into one folder.
#include "RunHarness.h"
#include "ViewControllerProbe.h"
#include "common/IsolatedQtTestMain.h"
#include "common/TestFiles.h"

#include "window/DragDropView.h"
#include "window/NSTableCellFileName.h"
#include "window/OrmiloTableModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>

using namespace ormilo::test;

namespace {

const char* const SourceFixtures[] = {"three_images.heic", "exif_orientation6.heic", "odd_451x333.heic",
                                      "alpha.heic",        "icc_profile.heic",       "truncated.heic"};

QHash<QString, QByteArray> Digests(const QStringList& paths) {
    QHash<QString, QByteArray> digests;
    for (const QString& path : paths) digests.insert(path, FileDigest(path));
    return digests;
}

QStringList SourcesIn(const QString& folder) {
    QStringList paths;
    for (const char* fixture : SourceFixtures)
        paths << CopyFixture(fixture, folder, QString::fromLatin1(fixture));
    return paths;
}

const NSOrmiloData& RowOf(const ViewController& controller, const QString& path) {
    for (const OrmiloRow& row : controller.TablePathArr())
        if (row->HeicPath == path) return *row;
    qFatal("no row for %s", qPrintable(path));
}

QString Summary(int count) { return QStringLiteral("Conversion finished. Files saved: %1.").arg(count); }

}  // namespace

class WindowRunTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { QSettings(QStringLiteral("Ormilo"), QStringLiteral("Ormilo")).clear(); }

    // Every fixture into a chosen folder, in each output type: the rows' outcomes, whole files of the type,
    // the count in the summary, the sources untouched and no temporary file anywhere.
    void wholeRun_data() {
        QTest::addColumn<int>("typeIndex");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("identified");
        QTest::newRow("JPG") << 0 << "JPG"
                             << "JPEG";
        QTest::newRow("PNG") << 1 << "PNG"
                             << "PNG";
        QTest::newRow("BMP") << 2 << "BMP"
                             << "BMP";
        QTest::newRow("JPEG 2000") << 3 << "JPEG"
                                   << "JP2";
        QTest::newRow("TIFF") << 4 << "TIFF"
                              << "TIFF";
    }
    void wholeRun() {
        QFETCH(int, typeIndex);
        QFETCH(QString, suffix);
        QFETCH(QString, identified);
        ScratchFolder sources;
        ScratchFolder out;
        const QStringList paths = SourcesIn(sources.Path());
        const auto before = Digests(paths);
        ViewController controller;
        controller.setRowWait(std::chrono::milliseconds(0));
        auto alerts = RecordAlerts(controller);
        controller.AddChosenPaths({sources.Path()});
        controller.OutFileTypeMenuEvent(typeIndex);
        ChooseCustomFolder(controller, out.Path());
        QVERIFY(RunToEnd(controller));

        const QStringList outputs = out.Entries();
        QCOMPARE(alerts->sheets, QStringList({Summary(outputs.size())}));
        QCOMPARE(outputs.size(), 3 + 4);  // three images, then one each, the truncated file none
        const QRegularExpression name(QStringLiteral("^[a-z_0-9]+?([0-2])?_\\d{10}000\\.") + suffix + "$");
        for (const QString& output : outputs) {
            QVERIFY2(name.match(output).hasMatch(), qPrintable(output));
            // ImageMagick names the BMP version it reads ("BMP3").
            QVERIFY2(IdentifiedType(out.File(output)).startsWith(identified), qPrintable(output));
        }
        for (const QString& path : paths) {
            const NSOrmiloData& row = RowOf(controller, path);
            if (path.endsWith("truncated.heic")) {
                QCOMPARE(row.ToErrInfo, QStringLiteral("Conversion failed"));
                QVERIFY(row.ToPath.isEmpty());
                continue;
            }
            QVERIFY2(row.ToErrInfo.isEmpty(), qPrintable(row.ToErrInfo));
            QVERIFY(outputs.contains(QFileInfo(row.ToPath).fileName()));
            QCOMPARE(QFileInfo(row.ToPath).path(), out.Path());
        }
        QCOMPARE(Digests(paths), before);
        QCOMPARE(sources.Entries().size(), paths.size());
        // Nothing but the window's lock on its own folder is left.
        QCOMPARE(FilesBelow(controller.CachePath()),
                 QStringList{QFileInfo(controller.RunFolderPath()).fileName() + "/.lock"});
        QVERIFY(controller.isStopTo() && !controller.isRunActive());
    }

    // The EXIF data reaches a JPG and no other type (read back by exiftool).
    void exifCarriedIntoJpgOnly() {
        if (!HaveTool(QStringLiteral("exiftool"))) QSKIP("exiftool not installed");
        for (const int typeIndex : {0, 1}) {
            ScratchFolder out;
            ViewController controller;
            PrepareRun(controller, {"exif_orientation6.heic"}, out.Path());
            controller.OutFileTypeMenuEvent(typeIndex);
            QVERIFY(RunToEnd(controller));
            const QString make =
                QString::fromUtf8(
                    RunTool("exiftool", {"-s3", "-EXIF:Make", controller.TablePathArr()[0]->ToPath}).output)
                    .trimmed();
            QCOMPARE(make, typeIndex == 0 ? QStringLiteral("OrmiloCam") : QString());
        }
    }

    // Every sample next to its own copy: each row ends done or failed, never in progress, and the summary
    // counts the files written.
    void samplesNextToTheirSources() {
        if (!SamplesPresent()) QSKIP("third-party samples not found at " ORMILO_SAMPLES_DIR);
        ScratchFolder sources;
        for (const QString& name :
             QDir(QString::fromLatin1(ORMILO_SAMPLES_DIR)).entryList({"*.heic"}, QDir::Files))
            QFile::copy(QString::fromLatin1(ORMILO_SAMPLES_DIR) + "/" + name, sources.File(name));
        const QStringList names = sources.Entries();
        ViewController controller;
        controller.setRowWait(std::chrono::milliseconds(0));
        auto alerts = RecordAlerts(controller);
        controller.AddChosenPaths({sources.Path()});
        QCOMPARE(controller.TablePathArr().size(), size_t(names.size()));
        QVERIFY(RunToEnd(controller));
        const int written = sources.Entries().size() - names.size();
        QVERIFY(written > 0);
        QCOMPARE(alerts->sheets, QStringList({Summary(written)}));
        for (const OrmiloRow& row : controller.TablePathArr()) {
            QVERIFY2(!row->ToErrInfo.isEmpty() || !row->ToPath.isEmpty(), qPrintable(row->HeicPath));
            QCOMPARE(controller.TableModel()->StateOf(*row) == RowState::Converting, false);
            if (!row->ToPath.isEmpty()) QCOMPARE(IdentifiedType(row->ToPath), QStringLiteral("JPEG"));
        }
    }

    // Folder texts that name no usable folder fail every file and write nowhere.
    void unusableOutputFolders_data() {
        QTest::addColumn<QString>("folderText");
        QTest::addColumn<QString>("failure");
        QTest::newRow("empty") << ""
                               << "Cannot create the output folder";
        QTest::newRow("relative") << "relative/out"
                                  << "Cannot create the output folder";
        QTest::newRow("a regular file") << "FILE"
                                        << "Cannot save the file";
    }
    void unusableOutputFolders() {
        QFETCH(QString, folderText);
        QFETCH(QString, failure);
        ScratchFolder scratch;
        const QString file = scratch.File("plain");
        QFile(file).open(QIODevice::WriteOnly);
        ViewController controller;
        auto alerts = PrepareRun(controller, {"odd_451x333.heic"}, folderText == "FILE" ? file : folderText);
        const QString workingFolder = QDir::currentPath();
        const QStringList beforeHere = QDir(workingFolder).entryList();
        QVERIFY(RunToEnd(controller));
        QCOMPARE(controller.TablePathArr()[0]->ToErrInfo, failure);
        QCOMPARE(alerts->sheets, QStringList({Summary(0)}));
        QCOMPARE(QDir(workingFolder).entryList(), beforeHere);
        QCOMPARE(scratch.Entries(), QStringList({"plain"}));
    }

    void refusedStarts() {
        ViewController controller;
        auto alerts = RecordAlerts(controller);
        controller.OrmiloBtEvent();
        controller.AddHeicPath("/x/a.heic");
        controller.TablePathArr()[0]->isSelect = false;
        controller.OrmiloBtEvent();
        QCOMPARE(alerts->informed, QStringList({"AddHeicFileTitle", "SelectHeicFileTitle"}));
        QVERIFY(!controller.isRunActive());
        QVERIFY(controller.findChild<QComboBox*>("OutFileType")->isEnabled());
    }

    // The progress timer runs exactly while a run goes on, after a stop request too. The option controls are
    // disabled meanwhile and enabled again after it; the other controls keep their state. For any type but
    // JPG the EXIF box stays disabled all through; its check never changes.
    void controlsDuringRun_data() {
        QTest::addColumn<int>("typeIndex");
        QTest::addColumn<bool>("stop");
        QTest::newRow("JPG") << 0 << false;
        QTest::newRow("JPG, stopped") << 0 << true;
        QTest::newRow("PNG") << 1 << false;
        QTest::newRow("TIFF, stopped") << 4 << true;
    }
    void controlsDuringRun() {
        QFETCH(int, typeIndex);
        QFETCH(bool, stop);
        ScratchFolder out;
        ViewController controller;
        PrepareRun(controller, {"odd_451x333.heic", "alpha.heic"}, out.Path(),
                   std::chrono::milliseconds(300));
        controller.OutFileTypeMenuEvent(typeIndex);
        const bool jpg = typeIndex == 0;
        const auto widget = [&](const char* name) { return controller.findChild<QWidget*>(name); };
        const char* const options[] = {"OutFileType", "SelectImageSize", "ImageQuality", "SelectPathBt",
                                       "AddFileBt"};
        const char* const others[] = {"SaveHEICPath", "SaveCustomPath", "ShowPath",   "OpenPathBt",
                                      "AllSelectBt",  "AllDeleteBt",    "RemoveAllBt"};
        QHash<QString, bool> othersEnabled;
        for (const char* name : others) othersEnabled.insert(name, widget(name)->isEnabled());
        auto* exif = controller.findChild<QCheckBox*>("Exif");
        QCOMPARE(exif->isEnabled(), jpg);
        QVERIFY(!ViewControllerProbe::TimerRunning(controller));

        // (run going on, timer running), sampled all through the run and when it ends.
        QList<std::pair<bool, bool>> samples;
        const auto sample = [&] {
            samples.append({controller.isRunActive(), ViewControllerProbe::TimerRunning(controller)});
        };
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, sample);
        QSignalSpy ended(&controller, &ViewController::RunEnded);
        connect(&controller, &ViewController::RunEnded, sample);
        controller.OrmiloBtEvent();
        sample();
        sampler.start(5);
        for (const char* name : options) QVERIFY2(!widget(name)->isEnabled(), name);
        QVERIFY(!exif->isEnabled() && exif->isChecked());
        for (const char* name : others) QCOMPARE(widget(name)->isEnabled(), othersEnabled.value(name));
        if (stop) {
            controller.OrmiloBtEvent();
            sample();
        }
        QVERIFY(ended.wait(20000));
        QCOMPARE(samples.front(), std::make_pair(true, true));
        QCOMPARE(samples.back(), std::make_pair(false, false));
        for (const auto& [running, timer] : samples) QCOMPARE(timer, running);
        QVERIFY(!ViewControllerProbe::TimerRunning(controller));
        for (const char* name : options) QVERIFY2(widget(name)->isEnabled(), name);
        QCOMPARE(exif->isEnabled(), jpg);
        QVERIFY(exif->isChecked());
        QCOMPARE(out.Entries().size(), stop ? 0 : 2);
    }

    // A double press starts one worker and asks it to stop: it stops after its first wait, converts
    // nothing and shows no summary.
    void stopRightAfterStart() {
        ScratchFolder out;
        ViewController controller;
        auto alerts =
            PrepareRun(controller, {"odd_451x333.heic"}, out.Path(), std::chrono::milliseconds(1000));
        QSignalSpy ended(&controller, &ViewController::RunEnded);
        controller.OrmiloBtEvent();
        controller.OrmiloBtEvent();
        QCOMPARE(controller.findChild<QPushButton*>("OrmiloBt")->text(), QStringLiteral("Stopping"));
        QVERIFY(controller.isRunActive());
        controller.OrmiloBtEvent();
        QVERIFY(ended.wait(10000));
        QCOMPARE(ended.size(), 1);
        QVERIFY(out.Entries().isEmpty());
        QVERIFY(alerts->sheets.isEmpty());
        QCOMPARE(controller.findChild<QPushButton*>("OrmiloBt")->text(), QStringLiteral("Convert"));
    }

    // During a run, also after a stop request: deletions show the busy alert, drops and a second start do
    // nothing, and the rows not reached keep their reset state. A row checked after the start is converted;
    // one unchecked before it is reached is passed over.
    void stopBetweenRows() {
        ScratchFolder out;
        ViewController controller;
        auto alerts = PrepareRun(controller,
                                 {"odd_451x333.heic", "alpha.heic", "icc_profile.heic", "three_images.heic"},
                                 out.Path(), std::chrono::milliseconds(300));
        const OrmiloRows rows = controller.TablePathArr();
        rows[1]->isSelect = false;
        QSignalSpy ended(&controller, &ViewController::RunEnded);
        controller.OrmiloBtEvent();
        rows[1]->isSelect = true;
        rows[2]->isSelect = false;
        QTRY_VERIFY_WITH_TIMEOUT(!rows[1]->ToPath.isEmpty(), 20000);
        controller.OrmiloBtEvent();
        controller.DeleteEvent(rows[0]);
        controller.AllDeleteBtEvent();
        controller.RemoverAllBtEvent();
        controller.dragDropViewFileList({Fixture("depth.heic")});
        controller.OrmiloBtEvent();
        QCOMPARE(controller.TablePathArr(), rows);
        QCOMPARE(alerts->informed, QStringList({"HeicFileToing", "HeicFileToing", "HeicFileToing"}));
        QVERIFY(ended.wait(20000));
        QVERIFY(alerts->sheets.isEmpty());
        QVERIFY(!rows[0]->ToPath.isEmpty());
        QVERIFY(rows[2]->ToPath.isEmpty() && rows[3]->ToPath.isEmpty());
        QCOMPARE(out.Entries().size(), 2);
        QVERIFY(controller.findChild<QPushButton*>("SelectPathBt")->isEnabled());
    }

    // The boxes toggled and the table scrolled and repainted all through a run: the worker reads only what
    // may change under it atomically (run this under the thread sanitizer too).
    void boxesAndScrollingDuringRun() {
        ScratchFolder out;
        ViewController controller;
        controller.resize(900, 300);
        controller.show();
        auto alerts = PrepareRun(controller,
                                 {"odd_451x333.heic", "alpha.heic", "icc_profile.heic", "three_images.heic",
                                  "exif_orientation6.heic", "depth.heic", "ten_bit.heic", "truncated.heic"},
                                 out.Path());
        auto* table = controller.findChild<QTableView*>("TableView");
        const int rows = static_cast<int>(controller.TablePathArr().size());
        QSignalSpy ended(&controller, &ViewController::RunEnded);
        controller.OrmiloBtEvent();
        for (int step = 0; ended.isEmpty(); ++step) {
            // A row's box clicked off and on again through its cell, while the worker may be reading it.
            const QModelIndex index = controller.TableModel()->index(step % rows, NameColumn);
            table->scrollTo(index);
            const QPoint box =
                NSTableCellFileName::SelectBt(table->visualRect(index)).topLeft() + QPoint(6, 10);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, box);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, box);
            table->viewport()->repaint();
            QTest::qWait(5);
        }
        QCOMPARE(alerts->sheets.size(), 1);
        for (const OrmiloRow& row : controller.TablePathArr()) {
            QVERIFY(row->isSelect);
            QVERIFY(controller.TableModel()->StateOf(*row) != RowState::Converting);
        }
    }

    // The folder is fixed when the run starts; after a next-to-source run the folder button is enabled while
    // the folder text stays disabled.
    void folderFixedAtStart() {
        ScratchFolder out;
        ScratchFolder other;
        ViewController controller;
        PrepareRun(controller, {"odd_451x333.heic"}, out.Path(), std::chrono::milliseconds(100));
        QSignalSpy ended(&controller, &ViewController::RunEnded);
        controller.OrmiloBtEvent();
        controller.findChild<QLineEdit*>("ShowPath")->setText(other.Path());
        QVERIFY(ended.wait(20000));
        QCOMPARE(out.Entries().size(), 1);
        QVERIFY(other.Entries().isEmpty());

        ScratchFolder sources;
        controller.AddHeicPath(CopyFixture("alpha.heic", sources.Path(), "alpha.heic"));
        controller.TablePathArr()[0]->isSelect = false;
        controller.findChild<QRadioButton*>("SaveHEICPath")->click();
        QVERIFY(RunToEnd(controller));
        QCOMPARE(sources.Entries().size(), 2);
        QVERIFY(controller.findChild<QPushButton*>("SelectPathBt")->isEnabled());
        QVERIFY(!controller.findChild<QLineEdit*>("ShowPath")->isEnabled());
    }

    // Closing the window during a run: the close waits for the current file, then happens; the thread is
    // joined and every output is whole.
    void closeDuringRun() {
        ScratchFolder out;
        ViewController controller;
        auto alerts = PrepareRun(controller, {"grid_4032x3024.heic", "odd_451x333.heic"}, out.Path());
        controller.show();
        QSignalSpy ended(&controller, &ViewController::RunEnded);
        controller.OrmiloBtEvent();
        QTRY_VERIFY_WITH_TIMEOUT(controller.CurrOrmiloData() != nullptr, 10000);
        QVERIFY(!controller.close());
        QVERIFY(controller.isVisible());
        QVERIFY(!controller.RequestClose());
        QVERIFY(ended.wait(60000));
        QTRY_VERIFY(!controller.isVisible());
        QVERIFY(controller.RequestClose());
        QVERIFY(alerts->sheets.isEmpty());
        QVERIFY(out.Entries().size() <= 1);
        for (const QString& output : out.Entries())
            QCOMPARE(IdentifiedType(out.File(output)), QStringLiteral("JPEG"));
        QVERIFY(controller.TablePathArr()[1]->ToPath.isEmpty());
    }

    // Two windows converting at once into one folder: each has intermediate files of its own, so each output
    // holds its own source's image.
    void twoWindowsIntoOneFolder() {
        ScratchFolder out;
        ViewController a;
        ViewController b;
        QVERIFY(a.CachePath() == b.CachePath());
        for (auto [controller, fixture] : {std::pair{&a, "odd_451x333.heic"}, std::pair{&b, "alpha.heic"}}) {
            PrepareRun(*controller,
                       {fixture, fixture == std::string("alpha.heic") ? "icc_profile.heic" : "depth.heic"},
                       out.Path());
            controller->OutFileTypeMenuEvent(1);
        }
        QSignalSpy endedA(&a, &ViewController::RunEnded);
        QSignalSpy endedB(&b, &ViewController::RunEnded);
        a.OrmiloBtEvent();
        b.OrmiloBtEvent();
        QVERIFY(endedA.size() == 1 || endedA.wait(30000));
        QVERIFY(endedB.size() == 1 || endedB.wait(30000));
        QCOMPARE(out.Entries().size(), 4);
        const QList<QSize> sizes = {QSize(451, 333), QSize(128, 128), QSize(64, 64), QSize(64, 64)};
        const OrmiloRows rows[] = {a.TablePathArr(), b.TablePathArr()};
        for (int i = 0; i < 4; ++i) QCOMPARE(QImage(rows[i / 2][i % 2]->ToPath).size(), sizes[i]);
    }

    // A file already at an output's name, another program's or the user's, is never replaced: the output
    // takes a later stamp, and each such file keeps the bytes it had before the run.
    void existingFilesKept() {
        ScratchFolder out;
        ViewController controller;
        PrepareRun(controller, {"odd_451x333.heic"}, out.Path());
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QHash<QString, QByteArray> taken;
        for (qint64 second = now; second < now + 3; ++second) {
            const QString name = QStringLiteral("odd_451x333_%1.JPG").arg(second * 1000);
            taken.insert(name, "user's file of " + QByteArray::number(second));
            QVERIFY(WriteBytes(out.File(name), taken[name]));
        }
        QVERIFY(RunToEnd(controller));
        const QString output = QFileInfo(controller.TablePathArr()[0]->ToPath).fileName();
        QVERIFY2(!taken.contains(output), qPrintable(output));
        for (auto file = taken.cbegin(); file != taken.cend(); ++file) {
            QFile kept(out.File(file.key()));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), file.value());
        }
        QCOMPARE(IdentifiedType(out.File(output)), QStringLiteral("JPEG"));
    }

    // Without a cache folder every row fails and nothing is written.
    void noCacheFolder() {
        ScratchFolder scratch;
        const QString blocker = scratch.File("cache");
        QFile(blocker).open(QIODevice::WriteOnly);
        const QByteArray saved = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", blocker.toLocal8Bit());
        ScratchFolder out;
        {
            ViewController controller;
            PrepareRun(controller, {"odd_451x333.heic"}, out.Path());
            QVERIFY(RunToEnd(controller));
            QCOMPARE(controller.TablePathArr()[0]->ToErrInfo, QStringLiteral("Conversion failed"));
        }
        qputenv("XDG_CACHE_HOME", saved);
        QVERIFY(out.Entries().isEmpty());
        QCOMPARE(scratch.Entries(), QStringList({"cache"}));
    }
};

ORMILO_ISOLATED_QTEST_MAIN(WindowRunTest)
#include "WindowRunTest.moc"
