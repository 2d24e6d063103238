// The main window's pieces without a run: size texts, folder texts, the stop flag, gathering, the table's
// actions and the option controls.
#include "RecordingAlerts.h"
#include "ViewControllerProbe.h"
#include "common/IsolatedQtTestMain.h"

#include "window/ByteText.h"
#include "window/DragDropView.h"
#include "window/NSTableCellDeleteView.h"
#include "window/NSTableCellFileName.h"
#include "window/NSTableCellStateView.h"
#include "window/OrmiloTableModel.h"
#include "window/OutputFolderText.h"
#include "window/StopRequest.h"
#include "window/TableCell.h"
#include "window/ViewController.h"

#include "core/LocalizedText.h"
#include "core/NSUserInfo.h"
#include "road/ConversionRoad.h"

#include "common/RoadTestSupport.h"

#include "base/FileDescriptor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTextDocument>
#include <QToolTip>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <limits>
#include <thread>

using ormilo::test::ScratchFolder;

namespace {

// Each call builds a new object on the same store. QSettings objects of one process for the same
// organisation and application see each other's changes at once, so a test may write through one
// temporary and read through another.
QSettings UserDefaults() { return QSettings(QStringLiteral("Ormilo"), QStringLiteral("Ormilo")); }

// Writes exactly one byte, which the size checks count on as "1.00 byte". A failed QVERIFY in a
// helper leaves only the helper: the failure is recorded, but the calling test goes on.
void Touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Paths in table order, so comparing the list checks order and duplicates as well as content.
QStringList HeicPaths(const ViewController& controller) {
    QStringList paths;
    for (const OrmiloRow& row : controller.TablePathArr()) paths << row->HeicPath;
    return paths;
}

// Delivers a real drop of these URLs on the controller's drop area; answers whether it was accepted.
bool Drop(ViewController& controller, const QList<QUrl>& urls) {
    // The drop area is found by its object name and used without a null check, so the name must
    // match the window's.
    auto* view = controller.findChild<DragDropView*>(QStringLiteral("DropView"));
    QMimeData data;
    data.setUrls(urls);
    const QPointF at(view->width() / 2.0, view->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    QDropEvent drop(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    // The answer is taken from the enter event alone: it must be accepted and its action changed
    // to, or left at, link. The drop is sent either way, so a refused drag also tests that the
    // drop adds nothing by itself.
    return enter.isAccepted() && enter.dropAction() == Qt::LinkAction;
}

template <typename Widget>
Widget* Child(const ViewController& controller, const char* name) {
    // Gives null when either the name or the widget type does not match. Most callers dereference
    // the result at once, so a renamed control stops the test instead of failing a comparison.
    return controller.findChild<Widget*>(QLatin1String(name));
}

// A window with rows for these paths, at the given size, shown and laid out.
void ShowWithRows(ViewController& controller, const QStringList& paths, const QSize& size) {
    // The rows are added before the window is shown, so the first layout already knows whether a
    // scroll bar is needed. The final processEvents lets posted layout work finish before a caller
    // reads positions.
    controller.dragDropViewFileList(paths);
    controller.resize(size);
    controller.show();
    QVERIFY(QTest::qWaitForWindowExposed(&controller));
    QCoreApplication::processEvents();
}

// Numbered from 1, so a count of 2 gives /x/p1.heic and /x/p2.heic. The files need not exist, as a
// row is made from the path alone.
QStringList NumberedPaths(int count) {
    QStringList paths;
    for (int number = 1; number <= count; ++number) paths << QStringLiteral("/x/p%1.heic").arg(number);
    return paths;
}

// What a row's cells told their delegate.
class CellEvents : public NSTableCellDeleteViewDelegate {
  public:
    // One text per call, in the order of the calls, so a comparison of the list also shows a call
    // made twice or to the wrong handler.
    QStringList events;
    void DeleteEvent(const OrmiloRow& row) override { events << "delete " + row->HeicPath; }
    void PreViewEvent(const OrmiloRow& row) override { events << "preview " + row->HeicPath; }
    void SelectEvent() override { events << "select"; }
};

// Records the addresses handed to the desktop instead of opening them.
class OpenedUrls : public QObject {
    Q_OBJECT
  public:
    // QDesktopServices calls its handler by slot name on a QObject, hence a class with Q_OBJECT
    // and not a plain function.
    QList<QUrl> urls;
  public slots:
    // The name is used as the text "open" in setUrlHandler, so the two must be changed together.
    void open(const QUrl& url) { urls.append(url); }
};

}  // namespace

class WindowPiecesTest : public QObject {
    Q_OBJECT
  private slots:
    // A ViewController reads the stored folder settings when it is built, so choices left by one
    // test would change the windows of the next.
    void init() { UserDefaults().clear(); }
    // Runs after a failed test too, so a failing Chinese row does not leave the later tests in
    // Chinese.
    void cleanup() { NSUserInfo::shareInstance().setLanguage(0); }

    // Units go in steps of 1000, and the next unit starts only above the limit: 1000 is still
    // "1000.00 byte", while 1001 divided by 1000 is 1.001 and gives "1.00 KB". The same edge is
    // checked at one million and one thousand million.
    void byteTexts_data() {
        QTest::addColumn<quint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << quint64(0) << "0.00 byte";
        QTest::newRow("1000") << quint64(1000) << "1000.00 byte";
        QTest::newRow("1001") << quint64(1001) << "1.00 KB";
        QTest::newRow("1000000") << quint64(1000000) << "1000.00 KB";
        QTest::newRow("1000001") << quint64(1000001) << "1.00 MB";
        QTest::newRow("1500000") << quint64(1500000) << "1.50 MB";
        QTest::newRow("1000000000") << quint64(1000000000) << "1000.00 MB";
        QTest::newRow("1000000001") << quint64(1000000001) << "1.00 GB";
    }
    void byteTexts() {
        QFETCH(quint64, count);
        QFETCH(QString, text);
        QCOMPARE(byte(count), text);
    }
    // GB is the last unit, so the largest 64-bit count stays in it with a long number in front
    // instead of overflowing or running past the list of units.
    void byteTextOfTheLargestCount() {
        QVERIFY(byte(std::numeric_limits<std::uint64_t>::max()).endsWith(QStringLiteral(" GB")));
    }

    // An empty folder means that the text names none. Only "~" alone or "~/" at the start stands
    // for the home folder; "~bob" is not looked up. The resource row matters because Qt itself
    // counts a path starting with a colon as absolute.
    void outputFolderTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folder");
        QTest::newRow("absolute") << "/srv/out"
                                  << "/srv/out";
        QTest::newRow("home") << "~/out" << QDir::homePath() + "/out";
        QTest::newRow("home alone") << "~" << QDir::homePath();
        QTest::newRow("relative") << "Pictures/out"
                                  << "";
        QTest::newRow("tilde user") << "~bob/out"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("resource") << ":/images"
                                  << "";
    }
    void outputFolderTexts() {
        QFETCH(QString, text);
        QFETCH(QString, folder);
        QCOMPARE(ResolveOutputFolder(text), folder);
    }

    // A stop request ends the wait before a row at once, whatever its length.
    void stopEndsTheWait() {
        StopRequest stop;
        stop.Set(false);
        // With no stop requested, a wait that runs out answers false, here at once as its length
        // is zero.
        QVERIFY(!stop.WaitFor(std::chrono::milliseconds(0)));
        std::thread requester([&] { stop.Set(true); });
        // Works whichever thread comes first, since a stop set before the wait begins must count
        // as well. If it did not end the wait, the test would hang here for up to an hour.
        QVERIFY(stop.WaitFor(std::chrono::hours(1)));
        requester.join();
    }

    // The suffix after the last dot decides, in any letter case, so "IMG.HEIC.png" is refused.
    // FileName is what stands before the first dot: "a.b.heic" gives "a", and names that begin
    // with a dot give an empty text.
    void namesTaken_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("folder");
        QTest::newRow("upper") << "/x/IMG_0001.HEIC" << true << "IMG_0001"
                               << "/x";
        QTest::newRow("lower") << "/x/IMG_0001.heic" << true << "IMG_0001"
                               << "/x";
        QTest::newRow("mixed") << "/x/IMG_0001.Heic" << true << "IMG_0001"
                               << "/x";
        QTest::newRow("two dots") << "/x/a.b.heic" << true << "a"
                                  << "/x";
        QTest::newRow("hidden") << "/x/.heic" << true << ""
                                << "/x";
        QTest::newRow("fork") << "/x/._IMG_0001.HEIC" << true << ""
                              << "/x";
        QTest::newRow("heif") << "/x/IMG.heif" << false << ""
                              << "";
        QTest::newRow("png") << "/x/IMG.HEIC.png" << false << ""
                             << "";
        QTest::newRow("no dot") << "/x/HEIC" << false << ""
                                << "";
    }
    // None of these files exists. AddHeicPath takes the path by its name alone and shows a size of
    // "0.00 byte", so the rows depend on nothing on the disk.
    void namesTaken() {
        QFETCH(QString, path);
        QFETCH(bool, taken);
        QFETCH(QString, fileName);
        QFETCH(QString, folder);
        ViewController controller;
        controller.AddHeicPath(path);
        QCOMPARE(controller.TablePathArr().size(), size_t(taken ? 1 : 0));
        // For a refused path the list is empty, and front() on it would be undefined.
        if (!taken) return;
        const NSOrmiloData& row = *controller.TablePathArr().front();
        QCOMPARE(row.HeicPath, path);
        QCOMPARE(row.FileName, fileName);
        QCOMPARE(row.OriginalFilePath, folder);
        QVERIFY(row.isSelect);
        QCOMPARE(row.HeicFileSize, QStringLiteral("0.00 byte"));
    }

    // The same path twice gives one row; another letter case or a symbolic link gives another row.
    void duplicates() {
        ScratchFolder folder;
        const QString photo = folder.File("a.heic");
        Touch(photo);
        QVERIFY(QFile::link(photo, folder.File("link.heic")));
        ViewController controller;
        // The same photo comes in first through the panel and then through a drop, so both ways
        // must check against the rows already there.
        controller.AddChosenPaths({photo});
        controller.resize(900, 600);
        QVERIFY(Drop(controller, {QUrl::fromLocalFile(photo)}));
        // No file of this name is created; paths are compared as text, so the other letter case is
        // enough for a row of its own. The link below is likewise not resolved to its target.
        controller.AddHeicPath(folder.File("A.heic"));
        controller.AddHeicPath(folder.File("link.heic"));
        QCOMPARE(HeicPaths(controller),
                 QStringList({photo, folder.File("A.heic"), folder.File("link.heic")}));
        QCOMPARE(controller.TablePathArr().front()->HeicFileSize, QStringLiteral("1.00 byte"));
    }

    // A folder from the panel gives its entries one level deep, hidden ones and a sub-folder whose name
    // passes included; a FIFO named like a photo is added at once with no size and never opened.
    void folderFromThePanel() {
        ScratchFolder folder;
        for (const char* name : {"b.HEIC", "a.heic", ".c.heic", "notes.txt"}) Touch(folder.File(name));
        QVERIFY(QDir().mkpath(folder.File("s.heic")));
        QVERIFY(QDir().mkpath(folder.File("deep")));
        Touch(folder.File("deep/d.heic"));
        // Opening a FIFO for reading blocks until a writer comes, and there is none here, so code
        // that opened it to find the size would hang the test.
        QCOMPARE(mkfifo(folder.File("x.heic").toLocal8Bit().constData(), 0600), 0);
        ViewController controller;
        // A path from the panel that does not exist gives no row, unlike the same path given to
        // AddHeicPath directly. The folder "deep" gives none either: its own name does not pass
        // and it is not entered.
        controller.AddChosenPaths({folder.Path(), folder.File("missing.heic")});
        QCOMPARE(HeicPaths(controller),
                 QStringList({folder.File(".c.heic"), folder.File("a.heic"), folder.File("b.HEIC"),
                              folder.File("s.heic"), folder.File("x.heic")}));
        QStringList sizes;
        for (const OrmiloRow& row : controller.TablePathArr()) sizes << row->HeicFileSize;
        // The zeros belong to the folder s.heic and the FIFO x.heic: only regular files show their
        // size.
        QCOMPARE(sizes, QStringList({"1.00 byte", "1.00 byte", "1.00 byte", "0.00 byte", "0.00 byte"}));
    }

    // A folder's photos become rows in the order a file manager lists them: numbers by their value.
    void folderRowsInFileManagerOrder() {
        ScratchFolder folder;
        // Plain character order would give P3, p1, p10, p100, p1000, p2. The expected order needs
        // both a comparison by number and one that ignores letter case, which puts P3 between p2
        // and p10.
        const QStringList shown = {"p1.heic", "p2.heic", "P3.heic", "p10.heic", "p100.heic", "p1000.heic"};
        for (const QString& name : shown) Touch(folder.File(name));
        ViewController controller;
        controller.AddChosenPaths({folder.Path()});
        QStringList expected;
        for (const QString& name : shown) expected << folder.File(name);
        QCOMPARE(HeicPaths(controller), expected);
    }

    // Drops: local HEIC files are taken and answered with the link action, a dropped folder only by its own
    // name, remote addresses never.
    void drops() {
        ScratchFolder folder;
        Touch(folder.File("a.heic"));
        Touch(folder.File("b.jpg"));
        QVERIFY(QDir().mkpath(folder.File("inside")));
        Touch(folder.File("inside/c.heic"));
        ViewController controller;
        controller.resize(900, 600);
        // Being a local file is enough for the drag to be accepted. The suffix is checked
        // afterwards, so the drop is answered with link although no row is added.
        QVERIFY(Drop(controller, {QUrl::fromLocalFile(folder.File("b.jpg"))}));
        QVERIFY(controller.TablePathArr().empty());
        QVERIFY(!Drop(controller, {QUrl(QStringLiteral("http://example.com/a.heic"))}));
        // A dropped folder is judged by its own name and not opened, so c.heic gets no row,
        // whereas AddChosenPaths would list such a folder's entries.
        QVERIFY(Drop(controller, {QUrl::fromLocalFile(folder.File("inside")),
                                  QUrl::fromLocalFile(folder.File("a.heic"))}));
        QCOMPARE(HeicPaths(controller), QStringList({folder.File("a.heic")}));
        // The window is not shown in this test, so isVisible would be false for every control.
        // isVisibleTo tells what would be visible if the window were.
        QVERIFY(!Child<QPushButton>(controller, "AddHeicFileBt")->isVisibleTo(&controller));
        QVERIFY(Child<QWidget>(controller, "TableNavigationView")->isVisibleTo(&controller));
    }

    // Select-all follows the rows' boxes; deleting the last row restores the empty-table layout.
    void selectionAndDeletion() {
        ViewController controller;
        auto alerts = RecordAlerts(controller);
        for (const char* path : {"/x/a.heic", "/x/b.heic", "/x/c.heic"}) controller.AddHeicPath(path);
        auto* all = Child<QCheckBox>(controller, "AllSelectBt");
        // A copy of the list, which keeps the row objects alive and their indexes fixed while the
        // controller's own list shrinks below.
        const OrmiloRows rows = controller.TablePathArr();
        rows[1]->isSelect = false;
        // The flag is written straight into the row, so the controller has to be told, as a cell
        // does after a click on its box.
        controller.SelectEvent();
        QVERIFY(!all->isChecked());
        rows[1]->isSelect = true;
        controller.SelectEvent();
        QVERIFY(all->isChecked());
        // The box is checked at this point, so the click unchecks it and must clear the rows with
        // it.
        all->click();
        QVERIFY(!rows[0]->isSelect && !rows[2]->isSelect);
        rows[0]->isSelect = true;
        // Only the first row is selected again, so the deletion has to take that one and keep the
        // other two.
        controller.AllDeleteBtEvent();
        QCOMPARE(HeicPaths(controller), QStringList({"/x/b.heic", "/x/c.heic"}));
        controller.DeleteEvent(rows[1]);
        controller.DeleteEvent(rows[2]);
        QVERIFY(controller.TablePathArr().empty());
        // An empty table resets the box to checked, although the rows deleted last were not
        // selected.
        QVERIFY(all->isChecked());
        QVERIFY(Child<QPushButton>(controller, "AddHeicFileBt")->isVisibleTo(&controller));
        QVERIFY(!Child<QWidget>(controller, "TableNavigationView")->isVisibleTo(&controller));
        QVERIFY(!Child<QTableView>(controller, "TableView")->alternatingRowColors());
        // None of these deletions had anything to tell the user, so no message may have been
        // recorded.
        QVERIFY(alerts->informed.isEmpty());
    }

    void removeAll() {
        ViewController controller;
        auto alerts = RecordAlerts(controller);
        // With no rows there is nothing to confirm, so the question must not be asked at all.
        controller.RemoverAllBtEvent();
        QCOMPARE(alerts->removeAllAsked, 0);
        controller.AddHeicPath("/x/a.heic");
        alerts->removeAllAnswer = false;
        controller.RemoverAllBtEvent();
        QCOMPARE(controller.TablePathArr().size(), size_t(1));
        alerts->removeAllAnswer = true;
        controller.RemoverAllBtEvent();
        QVERIFY(controller.TablePathArr().empty());
        // Two questions for three calls: the refused one and the confirmed one, but none for the
        // empty table.
        QCOMPARE(alerts->removeAllAsked, 2);
    }

    // The state cell and the preview button follow the record; a progress text shows only on its row.
    void rowStates_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("preview");
        QTest::newRow("waiting") << ""
                                 << ""
                                 << "NoTo" << false;
        QTest::newRow("done") << ""
                              << "/o/a.JPG"
                              << "ToComplete" << true;
        QTest::newRow("failed") << "Cannot read the file"
                                << ""
                                << "" << false;
        // Both fields set: the error wins for the icon, which is empty, while the preview depends
        // only on an output being there and is therefore still offered.
        QTest::newRow("failed after one output") << "Cannot read the file"
                                                 << "/o/a.JPG"
                                                 << "" << true;
    }
    void rowStates() {
        QFETCH(QString, error);
        QFETCH(QString, output);
        QFETCH(QString, icon);
        QFETCH(bool, preview);
        ViewController controller;
        controller.AddHeicPath("/x/IMG_0001.HEIC");
        controller.AddHeicPath("/x/other.heic");
        // A reference to the controller's own record. The test changes it without telling the
        // model, which is enough here because data() is asked again after the change.
        NSOrmiloData& row = *controller.TablePathArr().front();
        row.ToErrInfo = error;
        row.ToPath = output;
        OrmiloTableModel* model = controller.TableModel();
        // The name column shows the file name with its suffix, not the FileName field, which would
        // be "IMG_0001".
        QCOMPARE(model->index(0, NameColumn).data().toString(), QStringLiteral("IMG_0001.HEIC"));
        QCOMPARE(NSTableCellStateView::IconName(model->index(0, StateColumn)), icon);
        QCOMPARE(model->index(0, StateColumn).data().toString(), error);
        QCOMPARE(model->index(0, StateColumn).data(Qt::ToolTipRole).toString(), error);

        // The delete cell lays itself out from the row: a click where the preview button stands in PreState
        // previews the row's output, or hits the delete button of InitState.
        CellEvents events;
        NSTableCellDeleteView cell(&events, nullptr);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 80, TableCell::RowHeight);
        // The place is computed as for a cell with a preview, whatever the row's state is, so one
        // and the same point tests both layouts.
        const QPoint at = NSTableCellDeleteView::PreButton(option.rect, true).center();
        QMouseEvent click(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QVERIFY(cell.editorEvent(&click, model, option, model->index(0, DeleteColumn)));
        QCOMPARE(events.events, QStringList({(preview ? "preview " : "delete ") + row.HeicPath}));

        // The progress text belongs to the record whose pointer is given, the second row here. The
        // first row must go on showing its own error or nothing.
        model->SetProgress(controller.TablePathArr()[1].get(), "Converting..");
        QCOMPARE(model->index(0, StateColumn).data().toString(), error);
        QCOMPARE(model->index(1, StateColumn).data().toString(), QStringLiteral("Converting.."));
    }

    // Every failure text, in both languages, is whole in its row of the smallest window and is the cell's
    // tooltip; a cell too narrow for it cuts it with "…".
    void failureTextsReadable_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("key");
        // Goes through kRowFailureKeys itself, so a failure key added there is tested in both
        // languages without a change here.
        for (const int language : {0, 1})
            for (const char* key : kRowFailureKeys)
                QTest::addRow("%s %s", language == 1 ? "Chinese" : "English", key) << language << key;
    }
    void failureTextsReadable() {
        QFETCH(int, language);
        QFETCH(QString, key);
        NSUserInfo::shareInstance().setLanguage(language);
        ViewController controller;
        // Forty rows make the vertical scroll bar appear, which takes width from the columns.
        // Together with the smallest window this is the tightest room a failure text gets.
        ShowWithRows(controller, NumberedPaths(40), controller.minimumSize());
        const QString text = LocalizedText(key);
        // A text equal to its key would mean that the key has no text in this language.
        QVERIFY(text != key);
        controller.TablePathArr()[0]->ToErrInfo = text;
        const QModelIndex index = controller.TableModel()->index(0, StateColumn);
        // The record was changed directly, so the model has to be told which row to show anew.
        controller.TableModel()->RowChanged(controller.TablePathArr()[0].get());
        auto* table = Child<QTableView>(controller, "TableView");
        const QRect cell = table->visualRect(index);
        QCOMPARE(TableCell::ShownText(text, table->fontMetrics(), NSTableCellStateView::StateText(cell)),
                 text);

        // Item views take their events on the viewport, so the position is given in viewport
        // coordinates and the event is sent there rather than to the table.
        QHelpEvent hover(QEvent::ToolTip, cell.center(), table->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(table->viewport(), &hover);
        QTRY_COMPARE(QToolTip::text(), text);
        // Removes the text, so the next row of this test cannot pass on a tooltip left from this
        // one.
        QToolTip::hideText();

        // Half the width of the text itself, so the cell is too narrow in whatever font and
        // language the row uses.
        const QRect narrow(cell.topLeft(),
                           QSize(table->fontMetrics().horizontalAdvance(text) / 2, cell.height()));
        const QString cut =
            TableCell::ShownText(text, table->fontMetrics(), NSTableCellStateView::StateText(narrow));
        QVERIFY2(cut.endsWith(QChar(0x2026)) && cut.size() < text.size(), qPrintable(cut));
        // chopped(1) takes off the ellipsis. What remains must be the beginning of the text, which
        // shows that it was cut at its end and not in the middle.
        QVERIFY(text.startsWith(cut.chopped(1)));
    }

    // A name too long for its cell in the smallest window ends in "…" inside the room the check box's style
    // leaves for its title, before the size column, and is the cell's tooltip whole; a short name is shown
    // whole.
    void longNameCutBeforeTheSizeColumn() {
        const QString name = QStringLiteral(
            "a very long file name of a photo taken on a summer holiday by the sea with the whole "
            "family.heic");
        ViewController controller;
        ShowWithRows(controller,
                     {"/x/" + name, "/x/short.heic", "/x/Tom & Jerry.heic", "/x/<b>bold & <i>more.heic"},
                     controller.minimumSize());
        auto* table = Child<QTableView>(controller, "TableView");
        // Builds the option the way the view does for painting, with the table's font, style and
        // the cell's real rectangle, and then asks the delegate for the box it would draw.
        const auto box = [&](int row) {
            QStyleOptionViewItem option;
            option.initFrom(table);
            option.widget = table;
            option.rect = table->visualRect(controller.TableModel()->index(row, NameColumn));
            return NSTableCellFileName::Box(option, controller.TableModel()->index(row, NameColumn));
        };
        const QStyleOptionButton cut = box(0);
        QVERIFY2(cut.text.endsWith(QChar(0x2026)) && name.startsWith(cut.text.chopped(1)),
                 qPrintable(cut.text));
        // The style decides how much room the box's mark takes, so the room for the title is asked
        // from the style and not computed from the cell's width.
        const QRect title = table->style()->subElementRect(QStyle::SE_CheckBoxContents, &cut, table);
        QVERIFY(table->fontMetrics().horizontalAdvance(cut.text) <= title.width());
        const QRect size = table->visualRect(controller.TableModel()->index(0, SizeColumn));
        QVERIFY2(title.right() + TableCell::TextEndMargin < size.left(),
                 qPrintable(QStringLiteral("title ends at %1, size column starts at %2")
                                .arg(title.right())
                                .arg(size.left())));
        QCOMPARE(box(1).text, QStringLiteral("short.heic"));
        QCOMPARE(box(2).text, QStringLiteral("Tom && Jerry.heic"));  // shown as "Tom & Jerry.heic"
        // A name that looks like markup is its tooltip as it is, not rendered as markup.
        const QModelIndex markup = controller.TableModel()->index(3, NameColumn);
        // The tooltip text is read as HTML here, as Qt does with text that looks like markup. The
        // plain text coming back equal to the name shows that its special characters were escaped.
        QTextDocument shown;
        shown.setHtml(markup.data(Qt::ToolTipRole).toString());
        QCOMPARE(shown.toPlainText(), QStringLiteral("<b>bold & <i>more.heic"));

        const QPoint at = title.center();
        QHelpEvent hover(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &hover);
        QTRY_COMPARE(QToolTip::text(), name);
        QToolTip::hideText();
    }

    // The columns fill the table's width exactly, with or without the vertical scroll bar, at the smallest
    // window and a wide one; the titles above stand over their columns.
    void columnsFitTheTable_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QSize>("size");
        QTest::newRow("few rows, smallest window") << 3 << QSize(960, 600);
        QTest::newRow("long table, smallest window") << 3000 << QSize(960, 600);
        QTest::newRow("few rows, wide window") << 3 << QSize(1400, 800);
        QTest::newRow("long table, wide window") << 60 << QSize(1400, 800);
    }
    void columnsFitTheTable() {
        QFETCH(int, rows);
        QFETCH(QSize, size);
        ViewController controller;
        ShowWithRows(controller, NumberedPaths(rows), size);
        auto* table = Child<QTableView>(controller, "TableView");
        // More than 10 rows stands for a table that needs to scroll. This fits the rows above,
        // with 3 against 60 and 3000; a new row near the limit would have to be checked against
        // the height of its window.
        QCOMPARE(table->verticalScrollBar()->isVisible(), rows > 10);
        QVERIFY(!table->horizontalScrollBar()->isVisible());
        // A hidden bar could still leave columns out of reach. A maximum of 0 says there is
        // nothing to scroll to.
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
        const QHeaderView* header = table->horizontalHeader();
        // The viewport is what remains beside the vertical scroll bar, so the columns have to be
        // narrower when the bar shows. An exact match rules out both a gap and an overhang.
        QCOMPARE(header->length(), table->viewport()->width());
        QVERIFY(header->sectionSize(NameColumn) > 200);
        // Columns are measured in the viewport and titles in their own parents. Both are mapped to
        // the window, so that their positions can be compared.
        const auto columnX = [&](int column) {
            return table->viewport()
                ->mapTo(&controller, QPoint(header->sectionViewportPosition(column), 0))
                .x();
        };
        const auto titleX = [&](const char* name) {
            return Child<QWidget>(controller, name)->mapTo(&controller, QPoint(0, 0)).x();
        };
        QCOMPARE(titleX("FileSizeTitle"), columnX(SizeColumn));
        QCOMPARE(titleX("FileStateTitle"), columnX(StateColumn));
        QCOMPARE(titleX("FilePreViewTitle"), columnX(DeleteColumn));
        // The name title does not start flush with its column like the others, so only its lying
        // within the column is required.
        QVERIFY(titleX("FileNameTitle") > columnX(NameColumn) &&
                titleX("FileNameTitle") < columnX(SizeColumn));
    }

    // While one row is in progress its text ends in two, three, three, one and again two dots.
    void progressDots() {
        ViewController controller;
        controller.AddHeicPath("/x/a.heic");
        const OrmiloRow row = controller.TablePathArr().front();
        // A tick while no row is in progress comes first, so the texts below are those of the
        // ticks after it. Without it the expected sequence would have to be checked anew.
        ViewControllerProbe::TimerTick(controller);
        ViewControllerProbe::StartRow(controller, row);
        QStringList texts;
        for (int tick = 0; tick < 5; ++tick) {
            ViewControllerProbe::TimerTick(controller);
            // Lets updates queued by the tick reach the model before its text is read.
            QCoreApplication::processEvents();
            texts << controller.TableModel()->index(0, StateColumn).data().toString();
        }
        // The fifth text repeats the first, which shows a cycle of four ticks: two dots, three,
        // three again and one.
        QCOMPARE(texts, QStringList({"Converting..", "Converting...", "Converting...", "Converting.",
                                     "Converting.."}));
    }

    void optionMenus() {
        ViewController controller;
        auto* type = Child<QComboBox>(controller, "OutFileType");
        auto* size = Child<QComboBox>(controller, "SelectImageSize");
        auto* quality = Child<QComboBox>(controller, "ImageQuality");
        auto* exif = Child<QCheckBox>(controller, "Exif");
        QCOMPARE(type->currentText(), QStringLiteral("JPG"));
        QCOMPARE(size->currentText(), QStringLiteral("100%"));
        QCOMPARE(quality->currentText(), QStringLiteral("100%"));
        QVERIFY(exif->isChecked());
        controller.OutFileTypeMenuEvent(1);
        QCOMPARE(controller.SaveSuff(), QStringLiteral("PNG"));
        // For PNG the box is disabled but keeps its check, so going back to JPG finds the user's
        // choice unchanged.
        QVERIFY(!exif->isEnabled() && exif->isChecked());
        controller.OutFileTypeMenuEvent(0);
        QVERIFY(exif->isEnabled());
        // The handlers are called with the index of a menu entry. Index 0 is 10% and each further
        // entry adds 10%, so index 4 gives 0.5. QCOMPARE compares floats with a small tolerance,
        // so the factor need not match in its last bit.
        controller.SelectImageSizeEvent(0);
        QCOMPARE(controller.ImageZooming(), 0.1f);
        controller.SelectImageSizeEvent(4);
        QCOMPARE(controller.ImageZooming(), 0.5f);
        // The same steps as whole numbers: index 0 gives 10 and index 9 gives 100.
        controller.ImageQualityEvent(0);
        QCOMPARE(controller.nQuality(), 10);
        controller.ImageQualityEvent(9);
        QCOMPARE(controller.nQuality(), 100);
    }

    // The folder settings as a new window finds them.
    void folderSettings_data() {
        // An invalid QVariant means that the key is not written at all, which differs from an
        // empty text.
        QTest::addColumn<QVariant>("mode");
        QTest::addColumn<QVariant>("folder");
        QTest::addColumn<bool>("nextToSource");
        QTest::addColumn<QString>("shown");
        const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QTest::newRow("absent") << QVariant() << QVariant() << true << downloads;
        // The mode is a text read as yes or no: "1", "y", "T" and "07" put the outputs next to the
        // source, "0" and "no" do not, and an absent key counts as yes.
        QTest::newRow("custom") << QVariant("0") << QVariant("/f") << false << "/f";
        // An empty stored folder is treated like an absent one, and the download folder is shown
        // instead.
        QTest::newRow("empty folder") << QVariant("1") << QVariant("") << true << downloads;
        QTest::newRow("y") << QVariant("y") << QVariant() << true << downloads;
        QTest::newRow("T") << QVariant("T") << QVariant() << true << downloads;
        QTest::newRow("07") << QVariant("07") << QVariant() << true << downloads;
        QTest::newRow("no") << QVariant("no") << QVariant() << false << downloads;
    }
    void folderSettings() {
        QFETCH(QVariant, mode);
        QFETCH(QVariant, folder);
        QFETCH(bool, nextToSource);
        QFETCH(QString, shown);
        // Both keys have to be stored before the window is built, because it is a new window's
        // starting state that is compared below.
        if (mode.isValid()) UserDefaults().setValue("SaveHEICPathKey", mode);
        if (folder.isValid()) UserDefaults().setValue("SavePathKey", folder);
        ViewController controller;
        QCOMPARE(controller.isSaveHEICPath(), nextToSource);
        QCOMPARE(Child<QRadioButton>(controller, "SaveHEICPath")->isChecked(), nextToSource);
        QCOMPARE(Child<QRadioButton>(controller, "SaveCustomPath")->isChecked(), !nextToSource);
        QCOMPARE(Child<QLineEdit>(controller, "ShowPath")->text(), shown);
        // The field keeps showing a folder in both modes, but it and its button can be used only
        // when the custom folder is chosen.
        QCOMPARE(Child<QLineEdit>(controller, "ShowPath")->isEnabled(), !nextToSource);
        QCOMPARE(Child<QPushButton>(controller, "SelectPathBt")->isEnabled(), !nextToSource);
    }

    // The radios and the folder chooser store their choice for the next start; a cancelled chooser changes
    // nothing.
    void folderChoiceAcrossRestarts() {
        ScratchFolder chosen;
        {
            // The inner block ends this window before the next one is built, so the second can
            // learn of the choice only through the stored settings.
            ViewController controller;
            controller.show();
            Child<QRadioButton>(controller, "SaveCustomPath")->click();
            controller.SelectPathBtEvent();
            // SelectPathBtEvent returns while the panel is still open, so the test can find the
            // dialog among the window's children and answer it.
            auto* panel = controller.findChild<QFileDialog*>();
            QVERIFY(panel);
            panel->reject();
            // An invalid value means that the key was never written, so cancelling left no trace
            // in the settings.
            QCOMPARE(UserDefaults().value("SavePathKey"), QVariant());
            controller.SelectPathBtEvent();
            // Looked up again instead of reusing the pointer, since the second call may have made
            // a new dialog.
            panel = controller.findChild<QFileDialog*>();
            QVERIFY(panel && panel->fileMode() == QFileDialog::Directory);
            panel->setDirectory(chosen.Path());
            panel->selectFile(chosen.Path());
            // accept is protected in QFileDialog, so it is called by name through the meta-object,
            // which does not check access.
            QMetaObject::invokeMethod(panel, "accept");
            QCOMPARE(Child<QLineEdit>(controller, "ShowPath")->text(), chosen.Path());
        }
        ViewController restarted;
        QVERIFY(!restarted.isSaveHEICPath());
        QCOMPARE(Child<QLineEdit>(restarted, "ShowPath")->text(), chosen.Path());
        Child<QRadioButton>(restarted, "SaveHEICPath")->click();
        QCOMPARE(UserDefaults().value("SaveHEICPathKey").toString(), QStringLiteral("1"));
    }

    // The folder button opens the folder a run writes into, and nothing for a text that names none.
    void openFolderOpensWhereTheRunWrites_data() {
        // An empty expected address means that nothing may be handed to the desktop. The text must
        // name an existing folder: neither a file nor a path that does not exist will do.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened");
        const QString home = QDir::homePath();
        QTest::newRow("home folder") << "~/out" << home + "/out";
        QTest::newRow("absolute folder") << home + "/out" << home + "/out";
        QTest::newRow("relative folder") << "out"
                                         << "";
        QTest::newRow("file") << home + "/out/photo.jpg"
                              << "";
        QTest::newRow("missing folder") << "~/missing"
                                        << "";
    }
    void openFolderOpensWhereTheRunWrites() {
        QFETCH(QString, text);
        QFETCH(QString, opened);
        const QDir home = QDir::home();
        QVERIFY(home.mkpath(QStringLiteral("out")));
        QFile photo(home.filePath(QStringLiteral("out/photo.jpg")));
        QVERIFY(photo.open(QIODevice::WriteOnly));
        // A relative text must not name the folder of the working directory, whatever that is.
        const QString previous = QDir::currentPath();
        // The home folder holds the "out" made above, so a relative "out" would find a real folder
        // if the code resolved it against the working directory, and the row would then fail.
        QDir::setCurrent(home.path());
        OpenedUrls handler;
        // Takes over all file addresses of the process, so the request is recorded and no file
        // manager starts.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &handler, "open");
        ViewController controller;
        Child<QLineEdit>(controller, "ShowPath")->setText(text);
        controller.OpenPathBtEvent();
        // The handler and the working directory belong to the whole process, and a failing
        // comparison returns from the function, so both are put back before comparing. The handler
        // must also be unset before the local object it points to goes.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDir::setCurrent(previous);
        QCOMPARE(handler.urls, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl::fromLocalFile(opened)});
    }

    // The intermediate files of each window go into a folder of its own inside the cache folder, which a
    // window started later leaves alone and which goes with its window.
    void privateCacheFolders() {
        QString firstFolder;
        {
            // Both windows live at the same time, so their folders must differ while the cache
            // folder around them is shared.
            ViewController first;
            ViewController second;
            QCOMPARE(first.CachePath(),
                     QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/.Ormilo");
            QVERIFY(QFileInfo(first.CachePath()).isDir());
            // With several windows alive, the shared instance is the one built last.
            QCOMPARE(ViewController::shareInstance(), &second);
            firstFolder = first.RunFolderPath();
            const QString secondFolder = second.RunFolderPath();
            QVERIFY(!firstFolder.isEmpty());
            QVERIFY(firstFolder != secondFolder);
            for (const QString& folder : {firstFolder, secondFolder}) {
                QVERIFY(QFileInfo(folder).isDir());
                QCOMPARE(QFileInfo(folder).path(), first.CachePath());
                // These are Qt's permission flags, written in hexadecimal and not in octal: the
                // mask covers read, write and execute for the group and for others. None may be
                // set, so only the owner can enter the folder.
                QCOMPARE(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions());
            }
        }
        // Both windows are gone by now, and the run folder must have gone with its window, without
        // waiting for the next start.
        QVERIFY(!QFileInfo::exists(firstFolder));
    }

    // A new window removes the run folders that no living window holds, with what is in them, and nothing
    // else: a held folder, other names, files and symbolic links stay, and no link is followed.
    void staleRunFoldersAreRemoved() {
        const QString cache =
            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/.Ormilo";
        ScratchFolder outside;
        Touch(outside.File("photo.heic"));
        // A run folder nobody holds, filled with a sub-folder, files and a link, so that removing
        // it has to go through all of them.
        QVERIFY(QDir().mkpath(cache + "/run-Stale1/inner"));
        Touch(cache + "/run-Stale1/temp.hevc");
        Touch(cache + "/run-Stale1/inner/temp-1.hevc");
        QVERIFY(QFile::link(outside.File("photo.heic"), cache + "/run-Stale1/link.hevc"));
        // The name fits a run folder, but it is a link to a folder outside the cache. It must be
        // neither followed nor removed.
        QVERIFY(QFile::link(outside.Path(), cache + "/run-Link12"));
        // A run folder is named "run-" in small letters with six characters after it. Here seven
        // characters, five characters, a capital and another word all miss that form; "run-Held12"
        // fits it and is kept only because of its lock.
        const QStringList kept = {"run-Held12", "run-Long123", "run-12345", "Run-Upper1", "notes"};
        for (const QString& name : kept) QVERIFY(QDir().mkpath(cache + "/" + name));
        Touch(cache + "/run-File12");
        // flock locks belong to the open file and not to the process, so this descriptor stands
        // for another window although the test and the controller share one process. It must stay
        // open until the controller has been built.
        const FileDescriptor held(
            open(QFile::encodeName(cache + "/run-Held12/.lock").constData(), O_RDWR | O_CREAT, 0600));
        QCOMPARE(flock(held.Get(), LOCK_EX | LOCK_NB), 0);

        ViewController controller;
        // Hidden and System are asked for so that hidden entries and links are listed too, and
        // nothing left behind is overlooked.
        QStringList left =
            QDir(cache).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // The new window's own run folder has a name that differs each time, so it is taken out
        // before comparing.
        left.removeOne(QFileInfo(controller.RunFolderPath()).fileName());
        QStringList expected = kept + QStringList{"run-File12", "run-Link12"};
        // entryList has its own sort order, so both lists are sorted in the same way before they
        // are compared.
        expected.sort();
        left.sort();
        QCOMPARE(left, expected);
        // Two links led to this photo, one inside the removed folder and one beside it through its
        // parent folder. Removing a link must leave what it points to.
        QVERIFY(QFileInfo::exists(outside.File("photo.heic")));
    }
};

ORMILO_ISOLATED_QTEST_MAIN(WindowPiecesTest)
#include "WindowPiecesTest.moc"
