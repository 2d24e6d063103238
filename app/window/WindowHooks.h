// What the program's shell calls in the windows built beside it: the main window's content, the About and
// update windows. main.cpp fills them in; an empty hook is skipped.
#pragma once

#include <functional>

class QObject;
class QWidget;

struct WindowHooks {
    // The main window's content widget, made once as the window is built.
    std::function<QWidget*(QWidget* parent)> makeMainContent;
    // Asks the content whether the main window may close now; a running conversion is asked to stop and the
    // answer is false until it has.
    std::function<bool()> requestClose;
    // The About and update windows, shown for the menu item's sender.
    std::function<void(QObject* sender)> showAbout;
    std::function<void(QObject* sender)> showUpdateCheck;
    // Re-reads the texts of the main, About and update windows after a language change.
    std::function<void()> refreshMainWindow;
    std::function<void()> refreshAboutWindow;
    std::function<void()> refreshUpdateWindow;
};
