#include "window/AppDelegate.h"

#include <QApplication>
#include <QMenu>
#include <QStandardPaths>

#include <algorithm>
#include <system_error>

#include "core/Configuration.h"
#include "core/LocalizedText.h"
#include "core/NSUserInfo.h"
#include "ui_NSMianWindow.h"
#include "usage/LogLine.h"
#include "usage/UserActionAnalysis.h"
#include "window/LanguageCodes.h"
#include "window/LogRedirection.h"
#include "window/NSMianWindow.h"
#include "window/SysVersion.h"

namespace {

constexpr int32_t kChineseAppId = 25;
constexpr int32_t kAppId = 16;

// The 16 bytes under key, when the configuration holds exactly that many.
std::optional<UserActionAnalysis::Bytes16> Bytes16(const Configuration& configuration, const char* key) {
    const QByteArray bytes = configuration.HexBytes(QString::fromLatin1(key));
    UserActionAnalysis::Bytes16 result;
    // A value of any other length, including a missing one that comes back empty, gives nullopt.
    // The copy below therefore always fills the array exactly, and the caller leaves that reporter
    // setting untouched.
    if (bytes.size() != static_cast<qsizetype>(result.size())) return std::nullopt;
    std::copy(bytes.begin(), bytes.end(), result.begin());
    return result;
}

// Asks every open window to close. Unlike QApplication::closeAllWindows it goes on past a window that
// refuses for now (the main window while a conversion stops), so the others close at once.
void CloseEveryWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) window->close();
}

void Call(const std::function<void()>& hook) {
    if (hook) hook();
}

}  // namespace

AppDelegate::Services AppDelegate::Services::Process() {
    return {NSUserInfo::shareInstance(), UserActionAnalysis::shareInstance(), Configuration::Bundle(),
            QString::fromLatin1(kOsReleasePath)};
}

AppDelegate::AppDelegate(NSMianWindow& window, Services services, WindowHooks hooks, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      hooks_(std::move(hooks)),
      abortReports_(std::make_shared<std::atomic<bool>>(false)) {
    // The actions belong to the window's menu bar. The delegate only borrows the pointers, so the
    // window must outlive every use of them here.
    const Ui::NSMianWindow& menus = window.menus();
    MenuAbout = menus.MenuAbout;
    MenuCheckUpdate = menus.MenuCheckUpdate;
    OutApp = menus.OutApp;
    LanguageMenu = menus.LanguageMenu->menuAction();
    MenuCN = menus.MenuCN;
    MenuHK = menus.MenuHK;
    MenuGB = menus.MenuGB;
    MenuJP = menus.MenuJP;
    MenuKR = menus.MenuKR;
    MenuDE = menus.MenuDE;
    MenuRU = menus.MenuRU;
    MenuEG = menus.MenuEG;
    MenuPT = menus.MenuPT;
    MenuES = menus.MenuES;
    MenuFR = menus.MenuFR;
    MenuID = menus.MenuID;
    connect(MenuAbout, &QAction::triggered, this, &AppDelegate::MenuAboutEvent);
    connect(MenuCheckUpdate, &QAction::triggered, this, &AppDelegate::CheckUpdateEvent);
    connect(MenuGB, &QAction::triggered, this, &AppDelegate::MenuEvent_GB);
    connect(MenuCN, &QAction::triggered, this, &AppDelegate::MenuEvent_CN);
    // Quitting closes the windows, so the main window's run-aware close decides when the program ends.
    connect(OutApp, &QAction::triggered, this, &CloseEveryWindow);
    // Stops the thread while the application object still exists. The destructor repeats the call
    // for a delegate destroyed without a normal quit; a second call finds nothing to join.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::StopLaunchReports);
}

AppDelegate::~AppDelegate() { StopLaunchReports(); }

void AppDelegate::applicationDidFinishLaunching() {
    ConfigureReporter(services_.store.Language());
    const auto sendReports = [this] {
        UpInstallation();
        UpActive();
        reportsRunning_ = false;
    };
    if (!reports_.joinable()) {
        reportsRunning_ = true;
        try {
            reports_ = std::thread(sendReports);
        } catch (const std::system_error&) {
            sendReports();  // no thread to be had: send them here, as the launch always did
        }
    }
    setLanguage(services_.store.Language());
}

void AppDelegate::ConfigureReporter(qint64 language) {
    UserActionAnalysis& reporter = services_.reporter;
    const bool chinese = language == LanguageNumber::Chinese;
    reporter.SetDomainName(services_.configuration
                               .Text(QString::fromLatin1(chinese ? ConfigurationKey::UsageHostChinese
                                                                 : ConfigurationKey::UsageHost))
                               .toStdString());
    reporter.SetAppId(chinese ? kChineseAppId : kAppId);
    reporter.SetOS(GetSysVersion().toStdString());
    reporter.SetVersion(QCoreApplication::applicationVersion().toStdString());
    reporter.SetChannelCode(services_.store.Partner().toStdString());
    reporter.SetMachineCode(services_.store.MachineCode().toStdString());
    if (const auto key = Bytes16(services_.configuration, ConfigurationKey::ReportKey))
        reporter.SetReportKey(*key);
    if (const auto iv = Bytes16(services_.configuration, ConfigurationKey::ReportIv))
        reporter.SetCipherIv(*iv);
    reporter.SetCompletionQueue([](UserActionAnalysis::Job job) {
        QMetaObject::invokeMethod(qApp, std::move(job), Qt::QueuedConnection);
    });
    reporter.SetAbortFlag(abortReports_);
}

void AppDelegate::WaitForLaunchReports() {
    if (reports_.joinable()) reports_.join();
}

void AppDelegate::StopLaunchReports() {
    // The flag is raised before joining, otherwise quitting would wait for a slow server to
    // answer. Nothing here lowers it again, so this is a final stop.
    abortReports_->store(true);
    WaitForLaunchReports();
}

void AppDelegate::MenuAboutEvent() {
    if (hooks_.showAbout) hooks_.showAbout(this);
}

void AppDelegate::CheckUpdateEvent() {
    if (hooks_.showUpdateCheck) hooks_.showUpdateCheck(this);
}

void AppDelegate::MenuEvent_GB() { setLanguage(LanguageNumber::English); }

void AppDelegate::MenuEvent_CN() { setLanguage(LanguageNumber::Chinese); }

void AppDelegate::redirectNSlogToDocumentFolder() {
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!dataFolder.isEmpty()) RedirectStandardStreams(dataFolder);
}

void AppDelegate::UpInstallation() {
    if (services_.store.isStatInstallation()) return;
    // The mark is saved only when the report was accepted. A failed or cancelled one leaves it
    // unset, so the next launch tries again.
    if (services_.reporter.ProductActionAsynch(UserActionInstall, true))
        services_.store.SaveStatInstallation();
}

void AppDelegate::UpActive() {
    if (services_.store.isStatActive()) return;
    if (services_.reporter.ProductActionAsynch(UserActionActive, true)) services_.store.SaveStatActive();
}

// The leading :: reaches the free function; without it, name lookup would stop at this member,
// which takes no argument.
QString AppDelegate::GetSysVersion() const { return ::GetSysVersion(services_.osReleasePath); }

void AppDelegate::setLanguage(qint64 language) {
    LogLine(("【日志】[语言]" + LanguageCode(language)).toStdString());
    for (QAction* item :
         {MenuHK, MenuGB, MenuJP, MenuKR, MenuDE, MenuRU, MenuEG, MenuPT, MenuES, MenuFR, MenuID})
        item->setChecked(false);
    // Before the windows re-read their texts, so Qt's own texts change with them.
    if (!qtTranslation_.Apply(language))
        LogLine("【日志】[语言]Qt's translation is missing: its texts stay English");
    if (language != services_.store.Language()) {
        services_.store.setLanguage(language);
        Call(hooks_.refreshMainWindow);
        Call(hooks_.refreshAboutWindow);
        Call(hooks_.refreshUpdateWindow);
    }
    LanguageMenu->setVisible(false);
    LanguageMenu->setText(LocalizedText(QStringLiteral("Language")));
    MenuAbout->setText(LocalizedText(QStringLiteral("About")));
    MenuCheckUpdate->setText(LocalizedText(QStringLiteral("CheckUpdateApp")));
    OutApp->setText(LocalizedText(QStringLiteral("OutApp")));
}
