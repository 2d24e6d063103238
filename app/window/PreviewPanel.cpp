/*
 * Shows the first item of its data source as an image fitted to the panel, or a text when no image
 * can be read. Each show queues reloadData, which asks the source for the file, keeps the decoded
 * image in image_ and calls ShowScaled; a resize only scales image_ again.
 */
#include "window/PreviewPanel.h"

#include "window/NSQuickLookPreView.h"
#include "window/PreviewImage.h"

#include "core/LocalizedText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace {

QSize ScreenBounds() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableSize() : QSize(1920, 1080);
}

}  // namespace

PreviewPanel* PreviewPanel::sharedPreviewPanel() {
    // A widget must not outlive the application object: the panel goes when the application quits.
    static QPointer<PreviewPanel> panel;
    // The QPointer becomes null once the panel is deleted, so a dangling pointer is never
    // returned.
    if (!panel) {
        panel = new PreviewPanel();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, panel, &QObject::deleteLater);
    }
    return panel;
}

PreviewPanel::PreviewPanel() : QLabel(nullptr) {
    setAlignment(Qt::AlignCenter);
    setMinimumSize(200, 150);
    resize(800, 600);
}

void PreviewPanel::reloadData() {
    const QUrl url = dataSource_ && dataSource_->numberOfPreviewItemsInPreviewPanel(this) > 0
                         ? dataSource_->previewPanelPreviewItemAtIndex(this, 0)
                         : QUrl();
    const QString path = url.toLocalFile();
    setWindowTitle(QFileInfo(path).fileName());
    // Bounded by the screen rather than the panel, so that enlarging the panel later still has
    // detail to show.
    image_ = path.isEmpty() ? QImage() : PreviewImage(path, ScreenBounds());
    shownFile_ = image_.isNull() ? QString() : path;
    ShowScaled();
}

void PreviewPanel::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    // The requester sets its item after showing the window.
    QMetaObject::invokeMethod(this, &PreviewPanel::reloadData, Qt::QueuedConnection);
}

void PreviewPanel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    ShowScaled();
}

void PreviewPanel::ShowScaled() {
    if (image_.isNull()) {
        setPixmap({});
        setText(LocalizedText(QStringLiteral("PathNotFile")));
        return;
    }
    // Scaled from image_ each time, so repeated resizing does not add up losses. In an 800 by 600
    // panel, a 1000 by 500 image becomes 800 by 400; a smaller image is enlarged.
    setPixmap(QPixmap::fromImage(image_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
