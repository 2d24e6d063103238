// The update check's window controller: asks the update server for the newest version, compares it with the
// application's own, and shows the release notes with a download button, or says the version is current.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/LocalizedText.h"
#include "usage/HttpClient.h"
#include "window/BundleInfo.h"
#include "window/UpdateReply.h"
#include "window/UrlOpener.h"

namespace Ui {
class NSWindowControllerCheckUpdateApp;
}

class NSWindowControllerCheckUpdateApp : public QObject {
    Q_OBJECT

  public:
    // Starts a request; the completion may run on any thread.
    using RequestSender = std::function<void(HttpRequest, HttpClient::Completion)>;
    // Sends through the HTTP client on its background thread; a transfer still waiting when the application
    // quits is ended at once, as failed, so the check never holds the process's end.
    static void SendUntilQuit(HttpRequest request, HttpClient::Completion completion);

    // Where the check goes and what it opens; tests replace them.
    struct Sources {
        std::function<QString()> checkAddress = [] { return LocalizedText("UpdateCheckAppUrl"); };
        RequestSender send = SendUntilQuit;
        UrlOpener open = DesktopUrlOpener();
        QString bundleVersion = BundleShortVersion();
    };

    // The controller of the process, made on the first call and kept to the end of the process; its window is
    // built when first shown.
    static NSWindowControllerCheckUpdateApp* shareInstance();

    NSWindowControllerCheckUpdateApp();
    explicit NSWindowControllerCheckUpdateApp(Sources sources);
    ~NSWindowControllerCheckUpdateApp() override;

    // Shows the window, building it the first time (which already runs a check), then runs a check.
    void Show(QObject* sender);
    // Runs a check in the current language once the window was built; nothing before.
    void RefreshUI();
    // Titles the window and its buttons, hides the outcome of the last check (the update button with it) and
    // asks the server again; the reply of any earlier check is dropped from now on.
    void CheckUpdate();
    // The one-second poll: once the running check has found no newer version, shows that the version is
    // current.
    void TimerLoad();
    // Opens the download page of the newer version when it is a web address.
    void UpdateButtonEvent(QObject* sender);

    QWidget* window() const;  // null before the first Show
    bool isLoadUrl() const;
    QString strUrlDownload() const;

  private:
    void windowDidLoad();
    // On the main thread: the outcome of the check numbered generation.
    void ReplyArrived(uint64_t generation, const std::optional<UpdateDocument>& newer);
    void ShowNewVersion(const UpdateDocument& document);

    Sources sources_;
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<Ui::NSWindowControllerCheckUpdateApp> ui_;
    QTimer NSTimerLoad;
    bool isLoadUrl_ = false;
    QString strUrlDownload_;
    uint64_t generation_ = 0;  // the number of the latest check
    std::shared_ptr<int> alive_ =
        std::make_shared<int>(0);  // replies after the controller is gone find it expired
};
