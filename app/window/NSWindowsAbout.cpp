#include "window/NSWindowsAbout.h"

#include <QPushButton>

#include "core/LocalizedText.h"
#include "ui_NSWindowsAbout.h"
#include "window/AboutLayout.h"
#include "window/BundleInfo.h"
#include "window/SecondaryWindowStyle.h"
#include "window/TextMeasure.h"

namespace {

QRect TopLeftFrame(const QRectF& frame, const QSizeF& parent) {
    return QRectF(frame.x(), parent.height() - frame.y() - frame.height(), frame.width(), frame.height())
        .toRect();
}

float PointSize(const QWidget& view) { return static_cast<float>(view.font().pointSizeF()); }

}  // namespace

NSWindowsAbout* NSWindowsAbout::shareInstance() {
    // Never deleted: its window must not outlive QApplication in a static's destructor.
    static NSWindowsAbout* const instance = new NSWindowsAbout();
    return instance;
}

NSWindowsAbout::NSWindowsAbout() : NSWindowsAbout(Sources{}) {}

NSWindowsAbout::NSWindowsAbout(Sources sources) : sources_(std::move(sources)) {}

NSWindowsAbout::~NSWindowsAbout() = default;

QWidget* NSWindowsAbout::window() const { return window_.get(); }

void NSWindowsAbout::Show(QObject*) {
    if (!window_) windowDidLoad();
    ShowInFront(*window_);
}

void NSWindowsAbout::windowDidLoad() {
    window_ = std::make_unique<QWidget>();
    ui_ = std::make_unique<Ui::NSWindowsAbout>();
    ui_->setupUi(window_.get());
    StyleSecondaryWindow(*window_);
    connect(ui_->Website, &QPushButton::clicked, this, [this] { WebsiteBtEvent(ui_->Website); });
    RefreshUI();
}

void NSWindowsAbout::RefreshUI() {
    if (!window_) return;
    ui_->AppName->setText(BundleName());
    ui_->Copyright->setText(LocalizedText("Copyright"));
    ui_->WebsiteTitle->setText(LocalizedText("Website"));
    ui_->Website->setText(LocalizedText("WebsiteURL"));
    window_->setWindowTitle(LocalizedText("About"));
    ui_->VersionTitle->setText(LocalizedText("AppVersion"));
    ui_->Version->setText(BundleShortVersion());
    LayOut();
}

void NSWindowsAbout::WebsiteBtEvent(QObject*) { sources_.open(QUrl(LocalizedText("WebsiteURL"))); }

void NSWindowsAbout::LayOut() {
    const AboutFrames frames =
        AboutLayout(window_->size(), ui_->AppLogo->size(),
                    widthForStringFontSize(ui_->AppName->text(), PointSize(*ui_->AppName)),
                    widthForStringFontSize(ui_->Website->text(), PointSize(*ui_->Website)));
    const QSizeF whole = window_->size();
    const QSizeF band = frames.LogoView.size();
    ui_->LogoView->setGeometry(TopLeftFrame(frames.LogoView, whole));
    ui_->AppName->setGeometry(TopLeftFrame(frames.AppName, band));
    ui_->AppLogo->setGeometry(TopLeftFrame(frames.AppLogo, band));
    ui_->Copyright->setGeometry(TopLeftFrame(frames.Copyright, whole));
    ui_->WebsiteTitle->setGeometry(TopLeftFrame(frames.WebsiteTitle, whole));
    ui_->Website->setGeometry(TopLeftFrame(frames.Website, whole));
    ui_->VersionTitle->setGeometry(TopLeftFrame(frames.VersionTitle, whole));
    ui_->Version->setGeometry(TopLeftFrame(frames.Version, whole));
    QPalette name = ui_->AppName->palette();
    name.setColor(QPalette::WindowText, Qt::white);
    ui_->AppName->setPalette(name);
    QPalette link = ui_->Website->palette();
    link.setColor(QPalette::ButtonText, QColor("#74bbf7"));
    ui_->Website->setPalette(link);
}
