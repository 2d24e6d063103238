/*
 * Builds the About window on the first Show, fills in its texts and places its views by computed
 * frames. Show runs windowDidLoad once, which sets up the form and calls RefreshUI; that sets the
 * texts and ends in LayOut, which measures them. A later RefreshUI repeats both steps on the same
 * window. A null window_ is the mark that nothing has been built yet.
 */
#include "window/NSWindowsAbout.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPushButton>

#include "core/LocalizedText.h"
#include "ui_NSWindowsAbout.h"
#include "widgets/BottomLeftFrame.h"
#include "widgets/ButtonTextColor.h"
#include "widgets/ColorHex.h"
#include "window/AboutLayout.h"
#include "window/BundleInfo.h"
#include "window/SecondaryWindowStyle.h"
#include "window/TextMeasure.h"

namespace {

// Qt reports -1 here for a font sized in pixels, so the measured views need fonts sized in points.
float PointSize(const QWidget& view) { return static_cast<float>(view.font().pointSizeF()); }

}  // namespace

NSWindowsAbout* NSWindowsAbout::shareInstance() {
    // Never deleted: its window must not outlive QApplication in a static's destructor.
    static NSWindowsAbout* const instance = new NSWindowsAbout();
    return instance;
}

NSWindowsAbout::NSWindowsAbout() : NSWindowsAbout(Sources{}) {}

NSWindowsAbout::NSWindowsAbout(Sources sources) : sources_(std::move(sources)) {}

// Defaulted here because the header only forward-declares the Ui class, and unique_ptr needs the
// complete type to delete it.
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
    // The logo is the application icon that the program sets at start-up.
    ui_->AppLogo->setPixmap(QGuiApplication::windowIcon().pixmap(ui_->AppLogo->size()));
    connect(ui_->Website, &QPushButton::clicked, this, [this] { WebsiteBtEvent(ui_->Website); });
    // window_ and ui_ must be set by now: RefreshUI returns at once without the first and writes
    // through the second.
    RefreshUI();
}

void NSWindowsAbout::RefreshUI() {
    if (!window_) return;
    ui_->AppName->setText(BundleName());
    QPalette name = ui_->AppName->palette();
    name.setColor(QPalette::WindowText, Qt::white);
    ui_->AppName->setPalette(name);
    ui_->Copyright->setText(LocalizedText("Copyright"));
    ui_->WebsiteTitle->setText(LocalizedText("Website"));
    ui_->Website->setText(LocalizedText("WebsiteURL"));
    setTextColor(ui_->Website, ColorHex("74bbf7"));
    window_->setWindowTitle(LocalizedText("About"));
    ui_->VersionTitle->setText(LocalizedText("AppVersion"));
    ui_->Version->setText(BundleShortVersion());
    // Comes last because LayOut measures the AppName and Website texts; run earlier, it would fit
    // the rows to the previous ones.
    LayOut();
}

void NSWindowsAbout::WebsiteBtEvent(QObject*) { sources_.open(QUrl(LocalizedText("WebsiteURL"))); }

void NSWindowsAbout::LayOut() {
    const AboutFrames frames =
        AboutLayout(window_->size(), ui_->AppLogo->size(),
                    widthForStringFontSize(ui_->AppName->text(), PointSize(*ui_->AppName)),
                    widthForStringFontSize(ui_->Website->text(), PointSize(*ui_->Website)));
    // Each frame is converted with the height of the view that holds it: LogoView's for AppName
    // and AppLogo, the window's for the others.
    const qreal whole = window_->height();
    const qreal band = frames.LogoView.height();
    const auto place = [](QWidget& view, const QRectF& frame, qreal parentHeight) {
        // toRect rounds the computed frame to whole pixels, which widget geometry requires.
        view.setGeometry(BottomLeftFrame(frame, parentHeight).toRect());
    };
    place(*ui_->LogoView, frames.LogoView, whole);
    place(*ui_->AppName, frames.AppName, band);
    place(*ui_->AppLogo, frames.AppLogo, band);
    place(*ui_->Copyright, frames.Copyright, whole);
    place(*ui_->WebsiteTitle, frames.WebsiteTitle, whole);
    place(*ui_->Website, frames.Website, whole);
    place(*ui_->VersionTitle, frames.VersionTitle, whole);
    place(*ui_->Version, frames.Version, whole);
}
