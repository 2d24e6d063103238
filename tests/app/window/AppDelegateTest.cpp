// The launch sequence against loopback usage servers (order of the reports, the stored flags, an injected
// clock, a silent server that must not hold up the window), the language switch and the menu actions.
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "common/FakeNetwork.h"
#include "common/IsolatedQtTestMain.h"
#include "common/LoopbackServer.h"
#include "common/OpenSslOracle.h"
#include "core/Configuration.h"
#include "core/NSUserInfo.h"
#include "usage/UserActionAnalysis.h"
#include "window/AppDelegate.h"
#include "window/HeicFileDialog.h"
#include "window/NSMianWindow.h"
#include "window/SysVersion.h"

using ormilo::test::LoopbackServer;
using ormilo::test::SilentListener;

namespace {

// Configure writes this key into the configuration and NextReport deciphers with it, so both sides
// must keep using the one constant or no report could be read back.
const char kKeyHex[] = "a4873347395c9ff78eb449e9b936c296";

// What the server got: the report's type and application id, read from the deciphered report text.
struct ReceivedReport {
    // A field stays at -1 when the body could not be deciphered or the text has no such number,
    // which keeps it apart from the type and application numbers the tests expect.
    int typeId = -1;
    int appId = -1;
};

// An empty result means that no request came within the wait. A request that came but cannot be
// read still gives a report, with -1 in both fields, so a test that expects silence fails on an
// unreadable request too.
std::optional<ReceivedReport> NextReport(LoopbackServer& server, std::chrono::milliseconds wait) {
    const auto request = server.NextRequest(wait);
    if (!request) return std::nullopt;
    const auto text =
        ormilo::test::DecipherReportBody(request->body, ormilo::test::FromHex(kKeyHex)).value_or("");
    const auto number = [&](const char* name) {
        // The pattern needs one space on each side of the colon and an unquoted run of digits:
        // "TypeId" : 3 gives 3, while a quoted or negative value does not match and gives -1.
        const auto match =
            QRegularExpression(QString("\"%1\" : (\\d+)").arg(name)).match(QString::fromStdString(text));
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    return ReceivedReport{number("TypeId"), number("AppId")};
}

// The type numbers of the next reports the server receives, up to count of them, each waited for up to 10 s;
// the list ends where a report does not come.
QList<int> NextTypeIds(LoopbackServer& server, int count) {
    QList<int> types;
    while (types.size() < count) {
        const auto report = NextReport(server, std::chrono::seconds(10));
        // Stopping at the first gap gives a shorter list, so the caller's comparison fails with
        // the types that did arrive instead of waiting for the rest.
        if (!report) break;
        types << report->typeId;
    }
    return types;
}

// Standard error written to a file while the object lives, for the log lines.
class StderrCapture {
  public:
    // The redirection works on the file descriptor, so it catches text written through stdio as
    // well as direct writes to standard error. The duplicate kept in saved_ is the way back to the
    // original stream.
    StderrCapture() : saved_(dup(STDERR_FILENO)) {
        // A QTemporaryFile has no name until it is opened, and the name is needed below to open
        // the file a second time for writing.
        file_.open();
        // Text still buffered from before the capture goes to the original stream; flushed later,
        // it would land in the file.
        std::fflush(stderr);
        dup2(open(QFile::encodeName(file_.fileName()).constData(), O_WRONLY | O_APPEND), STDERR_FILENO);
    }
    ~StderrCapture() { Restore(); }
    // Reading ends the capture: standard error is put back first, so whatever is logged afterwards
    // is not in the text. A second call returns the same content.
    QString Text() {
        Restore();
        QFile file(file_.fileName());
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

  private:
    void Restore() {
        // A saved_ of -1 marks the stream as already restored, which lets the destructor run after
        // Text() without closing the descriptor twice.
        if (saved_ < 0) return;
        // Buffered text has to reach the capture file before the descriptor is switched back, or
        // the last log lines would be missing from it.
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_;
};

// The settings and configuration of one user, and what one launch of the program is made of.
class User {
  public:
    // The clock starts at a fixed noon and moves when a test changes it, so no launch depends on
    // the real day or crosses midnight by accident.
    User() { now = QDateTime(QDate(2026, 3, 9), QTime(12, 0)); }

    // Call this before building a Launch, whose constructor loads the file. The language tests
    // that send no reports leave it out and run without a configuration file.
    void Configure(const QString& host, const QString& chineseHost = QStringLiteral("127.0.0.1:9")) {
        const QJsonObject configuration{
            {"Partner", "web"},     {"Language", "0"},
            {"UsageHost", host},    {"UsageHostChinese", chineseHost},
            {"ReportKey", kKeyHex}, {"ReportIv", "645486d9db6573cd827bbe8c8f285814"}};
        QFile file(ConfigurationFile());
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(configuration).toJson());
    }

    void StoreLanguage(qint64 language) {
        // The number is stored as decimal text, the form the language switch also leaves under
        // this key. The temporary QSettings writes its change out when it is destroyed at the end
        // of the statement, so a Launch built next finds it in the file.
        QSettings(SettingsFile(), QSettings::IniFormat).setValue("Language_Key", QString::number(language));
    }

    QString SettingsFile() const { return dir_.filePath("Ormilo.conf"); }
    QString ConfigurationFile() const { return dir_.filePath("Configuration.json"); }

    NSUserInfo::Sources Sources() const {
        NSUserInfo::Sources sources;
        sources.settingsFile = SettingsFile();
        sources.configurationFile = ConfigurationFile();
        sources.network = network_.Sources();
        // The clock reads the member through this, so a change of now also reaches stores that are
        // already built. In return, the User must outlive every store made from these sources.
        sources.now = [this] { return now; };
        return sources;
    }

    QDateTime now;

  private:
    // The directory lives as long as the User, so the settings file carries the flags from one
    // Launch to the next and is removed with the User.
    QTemporaryDir dir_;
    FakeNetwork network_;
};

// One run of the program. Building several in turn over the same User imitates restarts: the
// objects are new each time and the stored settings remain.
class Launch {
  public:
    explicit Launch(const User& user, WindowHooks hooks = {})
        : store(user.Sources()),
          configuration(Configuration::Load(user.ConfigurationFile())),
          window(hooks),
          delegate(window, {store, reporter, configuration, kOsReleasePath}, hooks) {
        // An empty logger drops the reporter's own lines, keeping them out of the test output.
        reporter.SetLogger([](const std::string&) {});
    }

    NSUserInfo store;
    UserActionAnalysis reporter;
    Configuration configuration;
    NSMianWindow window;
    // Declared last, so it is built once the store, reporter, configuration and window exist, and
    // is destroyed before them.
    AppDelegate delegate;
};

// The hooks hold a reference to the list, which must therefore outlive them. Names are appended in
// call order, so a comparison checks the order as well as which windows were refreshed.
WindowHooks RecordingHooks(QStringList& refreshed) {
    WindowHooks hooks;
    hooks.refreshMainWindow = [&refreshed] { refreshed.append("main"); };
    hooks.refreshAboutWindow = [&refreshed] { refreshed.append("about"); };
    hooks.refreshUpdateWindow = [&refreshed] { refreshed.append("update"); };
    return hooks;
}

// A delegate over the program's own settings store, whose language the menu titles follow, in English at
// first; it records which windows it refreshes.
struct ProcessLanguage {
    ProcessLanguage()
        : launch(user),
          delegate(
              launch.window,
              {NSUserInfo::shareInstance(), launch.reporter, launch.configuration, kOsReleasePath},
              RecordingHooks(refreshed)) {
        // The shared store outlives each test, so a language left by an earlier one is replaced
        // here.
        NSUserInfo::shareInstance().setLanguage(0);
    }
    User user;
    Launch launch;
    QStringList refreshed;
    AppDelegate delegate;
};

// The eleven language items apart from MenuCN, including MenuGB itself. MenuCN is left out because
// its check mark is expected to behave differently when English is chosen.
QList<QAction*> OtherLanguageItems(const AppDelegate& d) {
    return {d.MenuHK, d.MenuGB, d.MenuJP, d.MenuKR, d.MenuDE, d.MenuRU,
            d.MenuEG, d.MenuPT, d.MenuES, d.MenuFR, d.MenuID};
}

// Texts that Qt itself gives: the open panel's accept and cancel buttons, the first item of a text field's
// context menu.
QStringList QtTexts() {
    // The panel and the field are built anew on each call, so their texts are looked up with the
    // translation installed at that moment and not kept from an earlier language.
    HeicFileDialog panel;
    const auto* buttons = panel.findChild<QDialogButtonBox*>();
    QLineEdit field;
    // The caller owns the menu that createStandardContextMenu returns, so the unique_ptr deletes
    // it.
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    return {buttons->button(QDialogButtonBox::Open)->text(),
            buttons->button(QDialogButtonBox::Cancel)->text(), menu->actions().value(0)->text()};
}

}  // namespace

// The launch tests share one order of calls: configure the User, build a Launch, start it, then
// wait for the reports before reading flags. applicationDidFinishLaunching returns while the
// reports are still under way, so flags read without the wait could be too early.
class AppDelegateTest : public QObject {
    Q_OBJECT
  private slots:
    // Type 1 is the install report and type 3 the daily active one. The first launch sends 1 then
    // 3, a second on the same day sends nothing, and one on the next day sends 3 alone: the
    // install flag lasts, the active flag holds for its day.
    void firstLaunchSendsInstallThenActiveAndStoresBothFlags() {
        LoopbackServer server;
        QVERIFY(server.Running());
        User user;
        user.Configure(QString::fromStdString(server.HostAndPort()));
        {
            Launch launch(user);
            launch.delegate.applicationDidFinishLaunching();
            launch.delegate.WaitForLaunchReports();
            QCOMPARE(NextTypeIds(server, 2), (QList<int>{1, 3}));
            QVERIFY(launch.store.isStatInstallation());
            QVERIFY(launch.store.isStatActive());
        }
        {
            // The first Launch has been destroyed by now, so what this one knows of the earlier
            // reports comes from the user's settings file.
            Launch sameDay(user);
            sameDay.delegate.applicationDidFinishLaunching();
            sameDay.delegate.WaitForLaunchReports();
            // The launch's reports have already ended, so a short wait is enough to show that none
            // was sent.
            QVERIFY(!NextReport(server, std::chrono::milliseconds(300)));
        }
        user.now = user.now.addDays(1);
        Launch nextDay(user);
        nextDay.delegate.applicationDidFinishLaunching();
        nextDay.delegate.WaitForLaunchReports();
        QCOMPARE(NextTypeIds(server, 1), QList<int>{3});
        QVERIFY(!NextReport(server, std::chrono::milliseconds(300)));
    }

    void rejectedReportsAreSentAgainAtTheNextLaunch() {
        // Status 200 does not mean acceptance; the body decides. The first launch gets "0" for
        // both reports and the second starts with "1". The fourth request has no entry of its own
        // here, and the test needs it accepted as well.
        LoopbackServer server({{200, "0"}, {200, "0"}, {200, "1"}});
        QVERIFY(server.Running());
        User user;
        user.Configure(QString::fromStdString(server.HostAndPort()));
        for (int launchNumber = 0; launchNumber < 2; ++launchNumber) {
            Launch launch(user);
            launch.delegate.applicationDidFinishLaunching();
            launch.delegate.WaitForLaunchReports();
            QCOMPARE(NextTypeIds(server, 2), (QList<int>{1, 3}));
            // Launch 0 must leave both flags unset and launch 1 must set them. The list of types
            // above also shows that a rejected install report does not hold back the active one.
            QCOMPARE(launch.store.isStatInstallation(), launchNumber == 1);
            QCOMPARE(launch.store.isStatActive(), launchNumber == 1);
        }
    }

    void silentServerLeavesTheWindowAnsweringAndTheFlagsUnset() {
        SilentListener server;
        QVERIFY(server.Running());
        User user;
        user.Configure(QString::fromStdString(server.HostAndPort()));
        Launch launch(user);
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        // The timer acts as a heartbeat: its ticks are delivered by the main thread's event loop,
        // so five of them, about 50 ms, cannot come while that thread is blocked on the server.
        timer.start(10);
        launch.delegate.applicationDidFinishLaunching();
        QTRY_VERIFY(ticks >= 5);  // the main thread processes events while the install report waits
        // The reports must still be running here; otherwise the ticks could have come after the
        // wait was over and would prove nothing.
        QVERIFY(launch.delegate.LaunchReportsRunning());
        launch.delegate.StopLaunchReports();  // as at quit: the report under way ends as not accepted
        QVERIFY(!launch.delegate.LaunchReportsRunning());
        QVERIFY(!launch.store.isStatInstallation());
        QVERIFY(!launch.store.isStatActive());
    }

    void languageAtLaunchChoosesHostAndApplicationId_data() {
        QTest::addColumn<qint64>("language");
        QTest::addColumn<bool>("chineseHost");
        QTest::addColumn<int>("appId");
        QTest::newRow("Chinese") << qint64(1) << true << 25;
        QTest::newRow("English") << qint64(0) << false << 16;
        // A language that is neither English nor Chinese shows that the choice is language 1
        // against the rest: 7 gets the same host and application id as 0.
        QTest::newRow("Arabic") << qint64(7) << false << 16;
    }
    void languageAtLaunchChoosesHostAndApplicationId() {
        QFETCH(qint64, language);
        QFETCH(bool, chineseHost);
        QFETCH(int, appId);
        LoopbackServer chinese;
        LoopbackServer other;
        QVERIFY(chinese.Running() && other.Running());
        User user;
        user.Configure(QString::fromStdString(other.HostAndPort()),
                       QString::fromStdString(chinese.HostAndPort()));
        // The language has to be in the settings file before the Launch builds its store and
        // chooses the host from it.
        user.StoreLanguage(language);
        Launch launch(user);
        launch.delegate.applicationDidFinishLaunching();
        launch.delegate.WaitForLaunchReports();
        LoopbackServer& expected = chineseHost ? chinese : other;
        LoopbackServer& unused = chineseHost ? other : chinese;
        const auto install = NextReport(expected, std::chrono::seconds(10));
        QVERIFY(install);
        QCOMPARE(install->typeId, 1);
        QCOMPARE(install->appId, appId);
        // The reports have ended and one has reached the expected server, so silence here shows
        // that the other host was not contacted as well.
        QVERIFY(!NextReport(unused, std::chrono::milliseconds(200)));
    }

    // The language switch works on the program's own settings store, whose language the menu titles follow.
    void choosingTheCurrentLanguageStoresAndRefreshesNothing() {
        ProcessLanguage english;
        AppDelegate& delegate = english.delegate;
        QStringList& refreshed = english.refreshed;
        // Every item starts checked, so the marks found cleared afterwards were cleared by
        // MenuEvent_GB.
        for (QAction* item : OtherLanguageItems(delegate)) item->setChecked(true);
        delegate.MenuCN->setChecked(true);
        QSettings settings;
        // The key is removed and the removal synced after the setup has set English, so a key
        // found at the end could come only from the menu event.
        settings.remove("Language_Key");
        settings.sync();

        StderrCapture log;
        delegate.MenuEvent_GB();
        QVERIFY(log.Text().contains("【日志】[语言]en_GB"));
        for (QAction* item : OtherLanguageItems(delegate)) QVERIFY(!item->isChecked());
        QVERIFY(delegate.MenuCN->isChecked());
        QVERIFY(refreshed.isEmpty());
        // Syncing again brings in changes made through other QSettings objects before the key is
        // looked for.
        settings.sync();
        QVERIFY(!settings.contains("Language_Key"));
        QVERIFY(!delegate.LanguageMenu->isVisible());
        QCOMPARE(delegate.MenuAbout->text(), QString("About Ormilo"));
        QCOMPARE(delegate.OutApp->text(), QString("Quit Ormilo"));
    }

    void switchingLanguageStoresItRefreshesTheWindowsAndRetitlesTheMenus() {
        ProcessLanguage english;
        AppDelegate& delegate = english.delegate;
        QStringList& refreshed = english.refreshed;
        StderrCapture log;
        delegate.MenuEvent_CN();
        QVERIFY(log.Text().contains("【日志】[语言]zh_CN"));
        QCOMPARE(refreshed, QStringList({"main", "about", "update"}));
        QCOMPARE(QSettings().value("Language_Key").toString(), QString("1"));
        QCOMPARE(delegate.MenuAbout->text(), QString("关于 Ormilo"));
        QCOMPARE(delegate.MenuCheckUpdate->text(), QString("检查更新"));
        QCOMPARE(delegate.LanguageMenu->text(), QString("语言"));
        QVERIFY(!delegate.LanguageMenu->isVisible());

        // Emptying the list makes the next comparison cover the switch back to English alone.
        refreshed.clear();
        delegate.MenuEvent_GB();
        QCOMPARE(refreshed, QStringList({"main", "about", "update"}));
        QCOMPARE(QSettings().value("Language_Key").toString(), QString("0"));
        QCOMPARE(delegate.MenuCheckUpdate->text(), QString("Check for Updates"));
    }

    // Qt's own texts follow the interface language: the open panel's buttons and a text field's context
    // menu are Chinese in the Chinese interface and English again after switching back.
    void qtTextsFollowTheLanguage() {
        ProcessLanguage english;
        const QStringList englishTexts = QtTexts();
        // Only the two buttons are compared with fixed words; the context menu's first text is
        // checked below just for being filled and for changing.
        QCOMPARE(englishTexts.mid(0, 2), QStringList({"&Open", "Cancel"}));
        english.delegate.MenuEvent_CN();
        const QStringList chineseTexts = QtTexts();
        for (qsizetype i = 0; i < englishTexts.size(); ++i) {
            QVERIFY2(!chineseTexts[i].isEmpty(), qPrintable(englishTexts[i]));
            QVERIFY2(chineseTexts[i] != englishTexts[i], qPrintable(chineseTexts[i]));
        }
        // The word is searched for, not compared whole, which leaves room for a mnemonic in the
        // translated button text.
        QVERIFY(chineseTexts[1].contains("取消"));
        english.delegate.MenuEvent_GB();
        QCOMPARE(QtTexts(), englishTexts);
    }

    // A delegate that goes while the interface is Chinese takes Qt's base translation with it.
    void qtTextsAreEnglishOnceTheDelegateIsGone() {
        QStringList englishTexts;
        {
            // The inner scope destroys the delegate while the interface is still Chinese, with no
            // switch back to English first.
            ProcessLanguage chinese;
            englishTexts = QtTexts();
            chinese.delegate.MenuEvent_CN();
            QVERIFY(QtTexts() != englishTexts);
        }
        QCOMPARE(QtTexts(), englishTexts);
        // The shared store outlives the scope above, so its language is set back for whatever runs
        // next.
        NSUserInfo::shareInstance().setLanguage(0);
    }

    void languageNumbersOutsideTheTableAreLoggedAsNumbers_data() {
        QTest::addColumn<qint64>("language");
        QTest::addColumn<QString>("line");
        // The table's names end at 11, which gives id_ID, so 12 is the first number past the end
        // and -1 the first before the start. The large row, 2 to the power 40, would come out
        // different if the number were cut to 32 bits.
        QTest::newRow("12") << qint64(12) << "【日志】[语言]12";
        QTest::newRow("-1") << qint64(-1) << "【日志】[语言]-1";
        QTest::newRow("11") << qint64(11) << "【日志】[语言]id_ID";
        QTest::newRow("large") << (qint64(1) << 40) << "【日志】[语言]1099511627776";
    }
    void languageNumbersOutsideTheTableAreLoggedAsNumbers() {
        QFETCH(qint64, language);
        QFETCH(QString, line);
        User user;
        Launch launch(user);
        StderrCapture log;
        launch.delegate.setLanguage(language);
        QVERIFY2(log.Text().contains(line), qPrintable(line));
        // The store keeps the number as given, even where the table has no name for it.
        QCOMPARE(launch.store.Language(), language);
    }

    void menuItemsOpenTheWindowsWithTheDelegateAsSender() {
        QList<QObject*> about, update;
        WindowHooks hooks;
        hooks.showAbout = [&](QObject* sender) { about.append(sender); };
        hooks.showUpdateCheck = [&](QObject* sender) { update.append(sender); };
        User user;
        Launch launch(user, hooks);
        launch.delegate.MenuAbout->trigger();
        launch.delegate.MenuCheckUpdate->trigger();
        // A list of exactly one entry shows that each item calls its own hook once, and that the
        // sender is the delegate, not the QAction that was triggered.
        QCOMPARE(about, QList<QObject*>{&launch.delegate});
        QCOMPARE(update, QList<QObject*>{&launch.delegate});
    }

    void quitClosesTheOtherWindowsWhileTheMainWindowWaitsForItsRun() {
        bool mayClose = false;
        WindowHooks hooks;
        // The hook reads mayClose through a reference, so the test can change the answer after the
        // window has been built.
        hooks.requestClose = [&] { return mayClose; };
        User user;
        Launch launch(user, hooks);
        QWidget about;
        about.show();
        launch.window.show();
        launch.delegate.OutApp->trigger();
        QVERIFY(!about.isVisible());
        QVERIFY(launch.window.isVisible());
        // Nothing triggers the quit a second time: once closing is allowed, the window has to go
        // by itself while QTRY_VERIFY processes events.
        mayClose = true;
        QTRY_VERIFY(!launch.window.isVisible());
    }

    void menuBarHoldsTheItemsInOrder() {
        User user;
        Launch launch(user);
        const AppDelegate& d = launch.delegate;
        QCOMPARE(d.OutApp->shortcut(), QKeySequence("Ctrl+Q"));
        // Comparing the whole list of pointers fixes the order and also fails on an added, missing
        // or repeated item, a separator included.
        QCOMPARE(d.LanguageMenu->menu()->actions(),
                 QList<QAction*>({d.MenuCN, d.MenuHK, d.MenuGB, d.MenuJP, d.MenuKR, d.MenuDE, d.MenuRU,
                                  d.MenuEG, d.MenuPT, d.MenuES, d.MenuFR, d.MenuID}));
        for (QAction* item : d.LanguageMenu->menu()->actions()) QVERIFY(item->isCheckable());
        launch.delegate.setLanguage(0);
        QVERIFY(!d.LanguageMenu->isVisible());
    }
};

ORMILO_ISOLATED_QTEST_MAIN(AppDelegateTest)
#include "AppDelegateTest.moc"
