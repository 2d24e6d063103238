#include "window/NSWindowControllerCheckUpdateApp.h"

#include <QCoreApplication>
#include <QObject>
#include <QPushButton>

#include <atomic>

#include "core/LocalizedText.h"
#include "ui_NSWindowControllerCheckUpdateApp.h"
#include "widgets/ButtonTextColor.h"
#include "window/SecondaryWindowStyle.h"
#include "window/WebAddress.h"

namespace {

constexpr int kPollInterval = 1000;  // milliseconds

// The main-thread object that replies are posted to. It is never destroyed, so that a reply arriving while
// the program quits (after QApplication is gone) still posts to a live object, and the job simply never runs.
// Made by the first controller, on the main thread.
QObject& MainThreadReceiver() {
    static QObject* const receiver = new QObject;
    return *receiver;
}

void PostToMainThread(std::function<void()> job) {
    QMetaObject::invokeMethod(&MainThreadReceiver(), std::move(job), Qt::QueuedConnection);
}

// Set once the application is about to quit; every update transfer watches it.
std::shared_ptr<const std::atomic<bool>> QuitRequested() {
    static const std::shared_ptr<std::atomic<bool>> flag = [] {
        auto quitting = std::make_shared<std::atomic<bool>>(false);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [quitting] { quitting->store(true); });
        return quitting;
    }();
    return flag;
}

}  // namespace

void NSWindowControllerCheckUpdateApp::SendUntilQuit(HttpRequest request, HttpClient::Completion completion) {
    HttpClient client;
    client.SetAbortFlag(QuitRequested());
    client.SendAsync(std::move(request), std::move(completion));
}

NSWindowControllerCheckUpdateApp* NSWindowControllerCheckUpdateApp::shareInstance() {
    // Never deleted: its window must not outlive QApplication in a static's destructor, and a reply thread
    // may still post to it at exit.
    static NSWindowControllerCheckUpdateApp* const instance = new NSWindowControllerCheckUpdateApp();
    return instance;
}

NSWindowControllerCheckUpdateApp::NSWindowControllerCheckUpdateApp()
    : NSWindowControllerCheckUpdateApp(Sources{}) {}

NSWindowControllerCheckUpdateApp::NSWindowControllerCheckUpdateApp(Sources sources)
    : sources_(std::move(sources)) {
    MainThreadReceiver();
    NSTimerLoad.setInterval(kPollInterval);
    connect(&NSTimerLoad, &QTimer::timeout, this, &NSWindowControllerCheckUpdateApp::TimerLoad);
}

NSWindowControllerCheckUpdateApp::~NSWindowControllerCheckUpdateApp() = default;

QWidget* NSWindowControllerCheckUpdateApp::window() const { return window_.get(); }
bool NSWindowControllerCheckUpdateApp::isLoadUrl() const { return isLoadUrl_; }
QString NSWindowControllerCheckUpdateApp::strUrlDownload() const { return strUrlDownload_; }

void NSWindowControllerCheckUpdateApp::Show(QObject*) {
    if (!window_) windowDidLoad();
    ShowInFront(*window_);
    CheckUpdate();
}

void NSWindowControllerCheckUpdateApp::windowDidLoad() {
    window_ = std::make_unique<QWidget>();
    ui_ = std::make_unique<Ui::NSWindowControllerCheckUpdateApp>();
    ui_->setupUi(window_.get());
    StyleSecondaryWindow(*window_);
    connect(ui_->UpdateAppButton, &QPushButton::clicked, this,
            [this] { UpdateButtonEvent(ui_->UpdateAppButton); });
    RefreshUI();
}

void NSWindowControllerCheckUpdateApp::RefreshUI() {
    if (window_) CheckUpdate();
}

void NSWindowControllerCheckUpdateApp::CheckUpdate() {
    if (!window_) return;
    window_->setWindowTitle(LocalizedText("CheckUpdateApp"));
    ui_->UpdateAppButton->setText(LocalizedText("UpdateApp"));
    ui_->CloesButton->setText(LocalizedText("Cloes"));
    setTextColor(ui_->UpdateAppButton, Qt::white);
    setTextColor(ui_->CloesButton, Qt::white);

    isLoadUrl_ = true;
    ui_->LoadingShow->show();
    ui_->NewVersionTitle->hide();
    ui_->UpdateAppButtonView->hide();
    // No update button while the check runs: there is no page to open until a reply names a newer version.
    ui_->UpdateAppButton->hide();
    ui_->NewVersionTitleScrollView->hide();
    ui_->UpdateInfo->clear();
    NSTimerLoad.start();

    const uint64_t generation = ++generation_;
    HttpRequest request;  // a plain GET
    request.url = sources_.checkAddress().toStdString();
    // HandleUpdateReply: the reply is read and compared on the loader's thread; only its outcome crosses to
    // the main thread, where the window's state lives.
    sources_.send(std::move(request), [this, alive = std::weak_ptr<int>(alive_), generation,
                                       version = sources_.bundleVersion](std::optional<HttpReply> reply) {
        PostToMainThread([this, alive, generation, newer = NewerVersionIn(reply, version)] {
            if (alive.lock()) ReplyArrived(generation, newer);
        });
    });
}

void NSWindowControllerCheckUpdateApp::ReplyArrived(uint64_t generation,
                                                    const std::optional<UpdateDocument>& newer) {
    if (generation != generation_) return;  // a later check replaced this one
    if (newer)
        ShowNewVersion(*newer);
    else
        isLoadUrl_ = false;
}

void NSWindowControllerCheckUpdateApp::ShowNewVersion(const UpdateDocument& document) {
    ui_->NewVersionTitle->setText(LocalizedText("NewVersionTitle"));
    if (document.info) ui_->UpdateInfo->setPlainText(*document.info);
    ui_->NewVersionTitle->show();
    ui_->UpdateAppButton->show();
    strUrlDownload_ = document.download;
    NSTimerLoad.stop();
    ui_->LoadingShow->hide();
}

void NSWindowControllerCheckUpdateApp::TimerLoad() {
    if (isLoadUrl_) return;
    NSTimerLoad.stop();
    ui_->LoadingShow->hide();
    ui_->NewVersionTitleScrollView->show();
    ui_->NewVersionTitle->show();
    ui_->UpdateAppButton->hide();
    ui_->NewVersionTitle->setText(LocalizedText("CurrNewVersionTitle"));
}

void NSWindowControllerCheckUpdateApp::UpdateButtonEvent(QObject*) {
    if (const std::optional<QUrl> page = WebAddress(strUrlDownload_)) sources_.open(*page);
}
