/*
 * Turns a widget into a fixed-size window that its background can drag, and brings windows to the
 * front. The window owns the event filter that starts the drag, so the filter goes when the window
 * does.
 */
#include "window/SecondaryWindowStyle.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWindow>

namespace {

// Presses that no view took reach the window itself; those move it.
class BackgroundMove : public QObject {
  public:
    explicit BackgroundMove(QWidget& window) : QObject(&window), window_(window) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_ || event->type() != QEvent::MouseButtonPress) return false;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
        QWindow* handle = window_.windowHandle();
        // True swallows the press once the system has taken over the move.
        return handle && handle->startSystemMove();
    }

  private:
    QWidget& window_;
};

}  // namespace

void StyleSecondaryWindow(QWidget& window) {
    // Changing the flags hides a visible widget, so style before showing.
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    window.setFixedSize(window.size());
    window.installEventFilter(new BackgroundMove(window));
}

void ShowInFront(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}
