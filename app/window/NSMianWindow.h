// The main window: native decorations with minimise and close but no zoom button, movable by dragging its
// background, the menu bar of the main interface file, and the content widget from the hooks. Closing is
// run-aware: while the content refuses (a conversion is stopping), the close is retried until it agrees.
#pragma once

#include <QMainWindow>
#include <QTimer>

#include <memory>

#include "window/WindowHooks.h"

namespace Ui {
class NSMianWindow;
}

class NSMianWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit NSMianWindow(const WindowHooks& hooks, QWidget* parent = nullptr);
    ~NSMianWindow() override;

    // The menu bar's items, for the application delegate.
    const Ui::NSMianWindow& menus() const { return *ui_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    std::unique_ptr<Ui::NSMianWindow> ui_;
    std::function<bool()> requestClose_;
    QTimer closeRetry_;
};
