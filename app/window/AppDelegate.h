// The application delegate: the menu actions, the launch sequence (log redirection, taken first of all;
// usage reporter set-up, the install and daily-active reports, the stored language applied to the menus)
// and the language switch.
// The two launch reports run in order on one background thread, so the window answers while the usage
// server is slow or silent; quitting cancels a report under way, which then counts as not accepted and is
// sent again at the next launch.
#pragma once

#include <QAction>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

#include "window/QtBaseTranslation.h"
#include "window/WindowHooks.h"

class Configuration;
class NSMianWindow;
class NSUserInfo;
class UserActionAnalysis;

class AppDelegate : public QObject {
    Q_OBJECT
  public:
    // What the delegate works with; Process() gives the program's own.
    struct Services {
        NSUserInfo& store;
        UserActionAnalysis& reporter;
        const Configuration& configuration;
        QString osReleasePath;

        static Services Process();
    };

    AppDelegate(NSMianWindow& window, Services services, WindowHooks hooks, QObject* parent = nullptr);
    // Cancels and waits for the launch reports.
    ~AppDelegate() override;

    // Menu items, in the menu bar of the main window.
    QAction* MenuAbout;
    QAction* MenuCheckUpdate;
    QAction* OutApp;
    QAction* LanguageMenu;
    QAction* MenuCN;
    QAction* MenuHK;
    QAction* MenuGB;
    QAction* MenuJP;
    QAction* MenuKR;
    QAction* MenuDE;
    QAction* MenuRU;
    QAction* MenuEG;
    QAction* MenuPT;
    QAction* MenuES;
    QAction* MenuFR;
    QAction* MenuID;

    // The launch sequence after the log redirection; the reports are under way on their thread when it
    // returns.
    void applicationDidFinishLaunching();
    // Whether the launch reports are still under way.
    bool LaunchReportsRunning() const { return reportsRunning_; }
    // Waits until the launch reports have ended.
    void WaitForLaunchReports();
    // Cancels the launch reports under way and waits for their thread (at quit).
    void StopLaunchReports();

    void MenuAboutEvent();
    void CheckUpdateEvent();
    void MenuEvent_GB();
    void MenuEvent_CN();

    // Points the standard streams at the log in the user's data folder (nothing when there is none). The
    // first step of the launch, which main takes before the windows and the settings store are made, so
    // that the log also has what their making prints.
    static void redirectNSlogToDocumentFolder();
    void UpInstallation();
    void UpActive();
    QString GetSysVersion() const;
    // Logs the language, clears the check marks, puts Qt's own texts into the language, stores a changed
    // language and refreshes the windows, hides the language menu and sets the menu titles.
    void setLanguage(qint64 language);

  private:
    void ConfigureReporter(qint64 language);

    Services services_;
    WindowHooks hooks_;
    QtBaseTranslation qtTranslation_;
    std::shared_ptr<std::atomic<bool>> abortReports_;
    std::atomic<bool> reportsRunning_ = false;
    std::thread reports_;
};
