#include "window/NSMianWindow.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QWindow>

#include "ui_NSMianWindow.h"

namespace {
// How often a refused close asks again while a conversion stops.
constexpr int kCloseRetryMilliseconds = 100;
}  // namespace

NSMianWindow::NSMianWindow(const WindowHooks& hooks, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::NSMianWindow>()), requestClose_(hooks.requestClose) {
    ui_->setupUi(this);
    // No maximise button; minimise and close stay.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    if (hooks.makeMainContent) setCentralWidget(hooks.makeMainContent(this));
    closeRetry_.setInterval(kCloseRetryMilliseconds);
    connect(&closeRetry_, &QTimer::timeout, this, &QWidget::close);
}

NSMianWindow::~NSMianWindow() = default;

void NSMianWindow::closeEvent(QCloseEvent* event) {
    if (requestClose_ && !requestClose_()) {
        event->ignore();
        closeRetry_.start();
        return;
    }
    // Without this the timer would keep calling close() on a window that is already closed.
    closeRetry_.stop();
    QMainWindow::closeEvent(event);
}

// Presses that no control took land here: the background moves the window.
void NSMianWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && windowHandle() != nullptr && windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QMainWindow::mousePressEvent(event);
}
