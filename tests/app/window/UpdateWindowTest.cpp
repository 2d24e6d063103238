// The update window against a loopback HTTP server and against requests the test answers itself: what each
// reply shows, what the download button opens, time-outs, superseded checks and the language switch.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <deque>
#include <memory>
#include <thread>

#include "common/IsolatedQtTestMain.h"
#include "common/LoopbackServer.h"
#include "core/LocalizedText.h"
#include "core/NSUserInfo.h"
#include "window/NSWindowControllerCheckUpdateApp.h"

// JSON texts are plain string literals: moc 6.4 does not read raw strings.

namespace {

using ormilo::test::LoopbackServer;

// Only an upper bound: the QTRY macros poll and go on as soon as their condition holds. It must
// stay above the two-second client limits used in noReplyBeforeTheTimeOut.
constexpr int kSettle = 5000;  // milliseconds to wait for a state that follows a reply

// The views of the update window, found by name.
struct UpdateViews {
    // Each lookup is dereferenced at once, so the window must already exist, which means after
    // Show, and must hold every one of these object names. The references point at the window's
    // own widgets and must not be used once the window is destroyed.
    explicit UpdateViews(QWidget& window)
        : title(*window.findChild<QLabel*>("NewVersionTitle")),
          notes(*window.findChild<QPlainTextEdit*>("UpdateInfo")),
          spinner(*window.findChild<QWidget*>("LoadingShow")),
          scroll(*window.findChild<QWidget*>("NewVersionTitleScrollView")),
          buttonView(*window.findChild<QWidget*>("UpdateAppButtonView")),
          update(*window.findChild<QPushButton*>("UpdateAppButton")),
          close(*window.findChild<QPushButton*>("CloesButton")) {}

    // isVisible is true only when every ancestor is visible too, so a closed window satisfies
    // neither predicate. The title is compared with the text of the language set at the moment of
    // the call.
    bool ShowsNewer() const {
        return title.isVisible() && title.text() == LocalizedText("NewVersionTitle") && update.isVisible() &&
               !spinner.isVisible() && !scroll.isVisible();
    }
    // The title is visible in both outcomes, so its text, the update button and the scroll view
    // tell them apart. Both predicates need a hidden spinner, so neither holds while a check
    // waits.
    bool ShowsCurrent() const {
        return title.isVisible() && title.text() == LocalizedText("CurrNewVersionTitle") &&
               !update.isVisible() && !spinner.isVisible() && scroll.isVisible();
    }

    QLabel& title;
    QPlainTextEdit& notes;
    QWidget& spinner;
    QWidget& scroll;
    QWidget& buttonView;
    QPushButton& update;
    QPushButton& close;
};

// Requests held by the test, answered when and in the order it chooses.
struct HeldRequests {
    // Entries are never removed, so an index stays the number of the request in the order made,
    // whichever were answered before. A deque also keeps references to its elements valid when a
    // completion leads to another request being appended.
    std::deque<std::pair<HttpRequest, HttpClient::Completion>> pending;

    // The returned function keeps a pointer to this object, so the tests declare the HeldRequests
    // before the controller that uses it, and it is destroyed after that controller.
    NSWindowControllerCheckUpdateApp::RequestSender Sender() {
        return [this](HttpRequest request, HttpClient::Completion completion) {
            pending.emplace_back(std::move(request), std::move(completion));
        };
    }
    // Answers request index (in the order they were made) with body, or as failed when body is empty.
    void Answer(size_t index, const std::optional<std::string>& body) {
        // Only nullopt stands for a failure; an optional holding an empty string would still be a
        // reply with status 200. at() throws when the request was never made, so a wrong index
        // cannot go unnoticed.
        pending.at(index).second(body ? std::optional<HttpReply>(HttpReply{200, *body}) : std::nullopt);
    }
};

const std::string kNewer =
    "{\"version\":\"9.0\",\"info\":\"Faster.\",\"download\":\"https://ormilo.example/get\"}";
// The literals around the macro are joined at compile time, so the macro has to be a string
// literal itself. With no info and no download in the document, tests expect empty notes and an
// empty address after it.
const std::string kEqual = "{\"version\":\"" ORMILO_BUNDLE_VERSION "\"}";

}  // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once per row of
// the _data slot of the same name. The order matters here, because the last test quits the
// application.
class UpdateWindowTest : public QObject {
    Q_OBJECT

  private:
    // Addresses the window asked to open. The open functions given to the controllers write here,
    // so a click is counted and no browser starts.
    std::vector<QUrl> opened_;

    // The send function only stores the request, so nothing is transmitted and the address merely
    // fills the request. Both held and this test object are captured by pointer and must outlive
    // the controller.
    NSWindowControllerCheckUpdateApp::Sources HeldSources(HeldRequests& held) {
        NSWindowControllerCheckUpdateApp::Sources sources;
        sources.checkAddress = [] { return QStringLiteral("http://127.0.0.1:9/version.json"); };
        sources.send = held.Sender();
        sources.open = [this](const QUrl& url) { opened_.push_back(url); };
        return sources;
    }

  private slots:
    // Runs before each test and each data row. The language lives in a process-wide object, so the
    // Chinese left by languageSwitchRerunsTheCheck would otherwise reach the tests after it.
    void init() {
        opened_.clear();
        NSUserInfo::shareInstance().setLanguage(0);
    }

    // The shared controller is obtained without any sources from the test, so this test stops at
    // RefreshUI and does not show the window, which would start a check that is not under its
    // control.
    void oneControllerPerProcess() {
        NSWindowControllerCheckUpdateApp* controller = NSWindowControllerCheckUpdateApp::shareInstance();
        QCOMPARE(NSWindowControllerCheckUpdateApp::shareInstance(), controller);
        controller->RefreshUI();  // as a language switch does before the window was ever shown
        QVERIFY(!controller->window());
    }

    // Neither a language refresh nor a direct check may create the window or send a request while
    // the controller has not been shown; the later tests count requests from zero on this basis.
    void nothingBeforeTheFirstShow() {
        HeldRequests held;
        NSWindowControllerCheckUpdateApp controller(HeldSources(held));
        controller.RefreshUI();
        controller.CheckUpdate();
        QVERIFY(!controller.window());
        QVERIFY(held.pending.empty());
    }

    // The newer column chooses which predicate the window must reach, and notes is the exact plain
    // text expected. The rows fix that the status code plays no part: a 500 with a valid newer
    // document still counts as newer, and whatever cannot be read as a version document ends as
    // the current version.
    void replyFromTheServer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("newer");
        QTest::addColumn<QString>("notes");
        const QByteArray version = ORMILO_BUNDLE_VERSION;
        QTest::newRow("newer with notes and page") << 200 << QByteArray(kNewer.c_str()) << true << "Faster.";
        // If the notes were set as HTML, toPlainText would give back the text without its tags, so
        // equality with the source shows that the markup was never interpreted.
        QTest::newRow("notes with HTML stay text")
            << 200 << QByteArray("{\"version\":\"9\",\"info\":\"<b>bold</b><img src=x>\"}") << true
            << "<b>bold</b><img src=x>";
        QTest::newRow("newer without notes") << 200 << QByteArray("{\"version\":\"9\"}") << true << "";
        QTest::newRow("error status, newer document")
            << 500 << QByteArray(kNewer.c_str()) << true << "Faster.";
        QTest::newRow("same version") << 200 << "{\"version\":\"" + version + "\"}" << false << "";
        // Together with the rows for version 9, this needs ORMILO_BUNDLE_VERSION to be above 0.9.9
        // and below 9. Raising the application's version past that range turns these expectations
        // round.
        QTest::newRow("older version") << 200 << QByteArray("{\"version\":\"0.9.9\"}") << false << "";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>down</html>") << false << "";
        QTest::newRow("array") << 200 << QByteArray("[\"9.0\"]") << false << "";
        QTest::newRow("number version") << 200 << QByteArray("{\"version\":9}") << false << "";
        // A field of the wrong type spoils the whole reply: version 9 would be newer, but because
        // info is an object the window shows the current version and no notes.
        QTest::newRow("object notes") << 200 << QByteArray("{\"version\":\"9\",\"info\":{}}") << false << "";
        QTest::newRow("no version") << 200 << QByteArray("{\"info\":\"x\"}") << false << "";
        QTest::newRow("error status, error page")
            << 500 << QByteArray("Internal Server Error") << false << "";
    }
    // send is left as Sources has it, so the request crosses a real loopback connection. The
    // server is declared before the controller and therefore still runs when the controller is
    // destroyed.
    void replyFromTheServer() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, newer);
        QFETCH(QString, notes);
        LoopbackServer server({{status, body.toStdString()}});
        QVERIFY(server.Running());
        NSWindowControllerCheckUpdateApp::Sources sources;
        sources.checkAddress = [&] {
            return QString::fromStdString("http://" + server.HostAndPort() + "/v.json");
        };
        sources.open = [this](const QUrl& url) { opened_.push_back(url); };
        NSWindowControllerCheckUpdateApp controller(std::move(sources));
        controller.Show(nullptr);
        const UpdateViews views(*controller.window());
        // The test has not run the event loop since Show, so these checks see the waiting state
        // even when the server replies at once.
        QVERIFY(views.spinner.isVisible());
        QVERIFY(!views.title.isVisible());
        QVERIFY(!views.update.isVisible());

        // The macro evaluates its expression again and again while running the event loop, which
        // is also what lets the reply reach the window. The predicate therefore has to stand
        // inside the macro rather than in a variable.
        if (newer)
            QTRY_VERIFY_WITH_TIMEOUT(views.ShowsNewer(), kSettle);
        else
            QTRY_VERIFY_WITH_TIMEOUT(views.ShowsCurrent(), kSettle);
        QCOMPARE(views.notes.toPlainText(), notes);
        // The button view stays hidden in both outcomes. As the update button is visible in the
        // newer one, it cannot lie inside this view, since a hidden ancestor would hide it.
        QVERIFY(!views.buttonView.isVisible());
        for (int i = 0; i < 2; ++i) {  // the first opening asks twice, both times a plain GET
            const std::optional<ormilo::test::RecordedRequest> request = server.NextRequest();
            QVERIFY(request);
            QCOMPARE(request->method, std::string("GET"));
            QCOMPARE(request->path, std::string("/v.json"));
            QVERIFY(request->body.empty());
        }
        if (newer) QTest::mouseClick(&views.update, Qt::LeftButton);
        // A newer version without a download address still shows the button, but the click opens
        // nothing. The row with version 9 and no notes expects 0, the one with kNewer expects 1.
        QCOMPARE(opened_.size(), size_t(newer && body.contains("download") ? 1 : 0));
    }

    void downloadButtonOpensOnlyWebPages_data() {
        QTest::addColumn<QString>("download");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://ormilo.example/get" << true;
        QTest::newRow("http") << "http://ormilo.example/get" << true;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:x" << false;
        QTest::newRow("share") << "smb://h/s" << false;
        QTest::newRow("empty") << "" << false;
        // The scheme alone is not enough: this address starts with https but has no host, so it
        // must be refused like the other schemes.
        QTest::newRow("no host") << "https://" << false;
    }
    void downloadButtonOpensOnlyWebPages() {
        QFETCH(QString, download);
        QFETCH(bool, opens);
        HeldRequests held;
        NSWindowControllerCheckUpdateApp controller(HeldSources(held));
        controller.Show(nullptr);
        // The address is pasted into the JSON text without escaping, so the rows must not contain
        // quotation marks or backslashes.
        const QString document = QString("{\"version\":\"9\",\"download\":\"%1\"}").arg(download);
        // The first opening has made requests 0 and 1, and only the reply to the later one counts.
        // Request 0 stays unanswered.
        held.Answer(1, document.toStdString());
        const UpdateViews views(*controller.window());
        QTRY_VERIFY_WITH_TIMEOUT(views.ShowsNewer(), kSettle);
        // The address is kept exactly as received, even in the rows that must not open it. The
        // refusal therefore shows only on the click, as an open function that was not called.
        QCOMPARE(controller.strUrlDownload(), download);
        QTest::mouseClick(&views.update, Qt::LeftButton);
        QCOMPARE(opened_.size(), size_t(opens ? 1 : 0));
        if (opens) QCOMPARE(opened_[0], QUrl(download));
    }

    void noReplyBeforeTheTimeOut() {
        ormilo::test::SilentListener server;
        QVERIFY(server.Running());
        NSWindowControllerCheckUpdateApp::Sources sources;
        sources.checkAddress = [&] {
            return QString::fromStdString("http://" + server.HostAndPort() + "/v.json");
        };
        // The two-second limits fit the waits below: the request is still pending after 1.2
        // seconds and has timed out well within the five seconds that follow. The client is a
        // temporary, so the transfer has to go on after it is destroyed.
        sources.send = [](HttpRequest request, HttpClient::Completion completion) {
            HttpClient(std::chrono::seconds(2), std::chrono::seconds(2)).SendAsync(request, completion);
        };
        NSWindowControllerCheckUpdateApp controller(std::move(sources));
        controller.Show(nullptr);
        const UpdateViews views(*controller.window());
        QTest::qWait(1200);  // a poll or more passes while the request is pending
        QVERIFY(views.spinner.isVisible());
        QVERIFY(!views.title.isVisible());
        QVERIFY(!views.update.isVisible());
        QVERIFY(controller.isLoadUrl());
        // A time-out ends like a reply without a newer version, not in a state of its own.
        QTRY_VERIFY_WITH_TIMEOUT(views.ShowsCurrent(), kSettle);
    }

    // The first opening makes two requests; only the later one decides, whatever order the replies come in.
    void firstOpeningEndsInTheStateOfOneCheck_data() {
        QTest::addColumn<QStringList>("replies");  // first and second request's reply; "fail" for none
        QTest::addColumn<bool>("secondFirst");
        QTest::addColumn<bool>("newer");
        const QString newer = QString::fromStdString(kNewer);
        const QString equal = QString::fromStdString(kEqual);
        // Traced: secondFirst answers request 1 with the equal version, then request 0 with the
        // newer one. The late reply belongs to a superseded check, so the window has to stay at
        // the current version.
        QTest::newRow("stale newer after current") << QStringList{newer, equal} << true << false;
        QTest::newRow("stale current after newer") << QStringList{equal, newer} << true << true;
        QTest::newRow("both newer, in order") << QStringList{newer, newer} << false << true;
        QTest::newRow("first fails, second newer") << QStringList{"fail", newer} << false << true;
        // A failure of the later request is a result too: it ends the check as current, and the
        // newer version that request 0 brings afterwards must not replace it.
        QTest::newRow("stale newer after a failure") << QStringList{newer, "fail"} << true << false;
    }
    void firstOpeningEndsInTheStateOfOneCheck() {
        QFETCH(QStringList, replies);
        QFETCH(bool, secondFirst);
        QFETCH(bool, newer);
        HeldRequests held;
        NSWindowControllerCheckUpdateApp controller(HeldSources(held));
        controller.Show(nullptr);
        // Both requests have to be made inside Show itself, as no event has been processed yet.
        QCOMPARE(held.pending.size(), size_t(2));
        const auto answer = [&](size_t index) {
            const QString& reply = replies[static_cast<qsizetype>(index)];
            held.Answer(index, reply == "fail" ? std::nullopt : std::optional(reply.toStdString()));
            // Runs whatever the reply posted to the main thread before the next reply is given, so
            // the replies are also handled in the order the row asks for.
            QCoreApplication::processEvents();
        };
        answer(secondFirst ? 1 : 0);
        answer(secondFirst ? 0 : 1);
        const UpdateViews views(*controller.window());
        if (newer)
            QTRY_VERIFY_WITH_TIMEOUT(views.ShowsNewer(), kSettle);
        else
            QTRY_VERIFY_WITH_TIMEOUT(views.ShowsCurrent(), kSettle);
        // Address and notes must come from the same check as the title. In the rows that end as
        // current, nothing of the ignored newer document may be left in either.
        QCOMPARE(controller.strUrlDownload(), QString(newer ? "https://ormilo.example/get" : ""));
        QCOMPARE(views.notes.toPlainText(), QString(newer ? "Faster." : ""));
    }

    // The update button shows only once a reply names a newer version: not while the very first check
    // waits, nor while a later check waits after a newer version was shown.
    void noUpdateButtonWhileACheckWaits() {
        HeldRequests held;
        NSWindowControllerCheckUpdateApp controller(HeldSources(held));
        controller.Show(nullptr);
        const UpdateViews views(*controller.window());
        QTest::qWait(1200);  // a poll passes while both requests of the first opening wait
        QVERIFY(views.spinner.isVisible());
        QVERIFY(!views.update.isVisible());
        held.Answer(1, kNewer);
        QTRY_VERIFY_WITH_TIMEOUT(views.ShowsNewer(), kSettle);

        // On an open window this starts a new check, request 2, and has to take back the newer
        // state: the spinner returns and the update button goes.
        controller.RefreshUI();
        QTest::qWait(1200);
        QVERIFY(views.spinner.isVisible());
        QVERIFY(!views.update.isVisible());
        held.Answer(2, kEqual);
        QTRY_VERIFY_WITH_TIMEOUT(views.ShowsCurrent(), kSettle);
    }

    void replyOnTheLoaderThreadReachesTheMainThread() {
        HeldRequests held;
        NSWindowControllerCheckUpdateApp controller(HeldSources(held));
        controller.Show(nullptr);
        // join lets the completion return on the other thread before the main thread runs any
        // event. The views can then change only through work handed over to the main thread.
        std::thread([&] { held.Answer(1, kNewer); }).join();
        const UpdateViews views(*controller.window());
        QTRY_VERIFY_WITH_TIMEOUT(views.ShowsNewer(), kSettle);
    }

    // A reply that arrives after its controller is gone is dropped: once the main thread has run what was
    // posted to it, the only window shown is that of a controller still living, whose own check still runs;
    // under ASan any use of the gone controller stops the test.
    void replyAfterTheControllerIsGoneIsDropped() {
        HeldRequests liveHeld;
        NSWindowControllerCheckUpdateApp live(HeldSources(liveHeld));
        live.Show(nullptr);
        HeldRequests goneHeld;
        // Held by pointer so that the controller can be destroyed in the middle of the test, while
        // its completion stays stored in goneHeld and is called afterwards.
        auto gone = std::make_unique<NSWindowControllerCheckUpdateApp>(HeldSources(goneHeld));
        gone->Show(nullptr);
        gone.reset();
        std::thread([&] { goneHeld.Answer(1, kNewer); }).join();
        // The flag is shared with the queued job, which may still write to it if the test function
        // returned early.
        const auto ran = std::make_shared<bool>(false);  // posted after the reply's job, so run after it
        QMetaObject::invokeMethod(qApp, [ran] { *ran = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(*ran);

        QWidgetList shown;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) shown << window;
        QCOMPARE(shown, QWidgetList{live.window()});
        const UpdateViews views(*live.window());
        // None of live's requests was answered, so it must still be loading. A title or a button
        // here would mean that the other controller's reply had reached it.
        QVERIFY(live.isLoadUrl() && views.spinner.isVisible());
        QVERIFY(!views.title.isVisible() && !views.update.isVisible());
    }

    void languageSwitchRerunsTheCheck() {
        HeldRequests held;
        NSWindowControllerCheckUpdateApp controller(HeldSources(held));
        controller.Show(nullptr);
        held.Answer(1, kEqual);
        const UpdateViews views(*controller.window());
        QTRY_VERIFY_WITH_TIMEOUT(views.ShowsCurrent(), kSettle);
        QCOMPARE(controller.window()->windowTitle(), QString("Check for Updates"));
        // Closing keeps the window object, so the references in views stay valid and the refresh
        // below works on a hidden window.
        controller.window()->close();

        NSUserInfo::shareInstance().setLanguage(1);
        controller.RefreshUI();
        // Two requests come from the first opening and one from the refresh, although the window
        // is closed.
        QCOMPARE(held.pending.size(), size_t(3));
        QCOMPARE(controller.window()->windowTitle(), QString("检查更新"));
        QCOMPARE(views.update.text(), QString("立即更新"));
        QCOMPARE(views.close.text(), QString("关闭"));
        controller.Show(nullptr);
        // Indexes 0 to 2 are taken, so 3 is the request made by the second Show. Request 2 was
        // superseded by it and is left unanswered.
        held.Answer(3, kNewer);
        QTRY_VERIFY_WITH_TIMEOUT(views.ShowsNewer(), kSettle);
        // ShowsNewer compares with LocalizedText and would hold in either language, so the Chinese
        // text is checked here as a literal.
        QCOMPARE(views.title.text(), QString("发现新版本"));
    }

    // Both outcomes and a check still waiting as screenshots in the build tree, for a person to look at;
    // every view inside the window.
    void outcomesRendered_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("name");
        QTest::newRow("newer") << QString::fromStdString(kNewer) << "update-newer";
        QTest::newRow("current") << QString::fromStdString(kEqual) << "update-current";
        // An empty reply text means that no request is answered, so the picture shows the waiting
        // state.
        QTest::newRow("checking, no reply yet") << QString() << "update-checking";
    }
    void outcomesRendered() {
        QFETCH(QString, reply);
        QFETCH(QString, name);
        HeldRequests held;
        NSWindowControllerCheckUpdateApp controller(HeldSources(held));
        controller.Show(nullptr);
        QWidget& window = *controller.window();
        const UpdateViews views(window);
        if (!reply.isEmpty()) {
            held.Answer(1, reply.toStdString());
            QTRY_VERIFY_WITH_TIMEOUT(views.ShowsNewer() || views.ShowsCurrent(), kSettle);
        }
        // A widget's geometry is relative to its parent, so only direct children can be compared
        // with the window's own rectangle. Hidden children are checked as well.
        for (const QWidget* view : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY2(window.rect().contains(view->geometry()), qPrintable(view->objectName()));
        // save does not create directories, so the folder has to exist before the picture is
        // written.
        QDir().mkpath(ORMILO_SCREENSHOT_DIR);
        QVERIFY(window.grab().save(QString(ORMILO_SCREENSHOT_DIR "/%1.png").arg(name)));
    }

    void closeButtonClosesTheWindow() {
        HeldRequests held;
        NSWindowControllerCheckUpdateApp controller(HeldSources(held));
        controller.Show(nullptr);
        QVERIFY(controller.window()->isVisible());
        // The UpdateViews object is a temporary, but the button it refers to belongs to the window
        // and outlives it. Closing only hides the window, which is why window() can still be asked
        // below.
        QTest::mouseClick(&UpdateViews(*controller.window()).close, Qt::LeftButton);
        QVERIFY(!controller.window()->isVisible());
    }

    // A check still waiting on a silent server ends as soon as the application quits, not after the client's
    // time-out, so its thread is not left inside the transfer while the process ends. Last: it quits.
    void pendingCheckEndsAtQuit() {
        ormilo::test::SilentListener server;
        QVERIFY(server.Running());
        HttpRequest request;
        request.url = "http://" + server.HostAndPort() + "/v.json";
        // Shared and atomic, because the completion may run on another thread and may come after
        // the test function has returned.
        const auto ended = std::make_shared<std::atomic<bool>>(false);
        NSWindowControllerCheckUpdateApp::SendUntilQuit(request, [ended](std::optional<HttpReply> reply) {
            *ended = !reply.has_value();
        });
        // Gives the transfer time to start, so that the quit meets a request already waiting on
        // the server.
        QTest::qWait(300);
        QVERIFY(!*ended);
        QElapsedTimer quitting;
        // quit has no effect before exec runs, so it is queued first and carried out as the loop's
        // first work.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        // The clock starts once the loop has ended, so it measures only how long the transfer
        // outlives the quit.
        quitting.start();
        QTRY_VERIFY_WITH_TIMEOUT(*ended, 5000);
        QVERIFY(quitting.elapsed() < 5000);
    }
};

// A class with Q_OBJECT in a .cpp file needs its generated moc code included after the class, as
// the line below does.
ORMILO_ISOLATED_QTEST_MAIN(UpdateWindowTest)
#include "UpdateWindowTest.moc"
