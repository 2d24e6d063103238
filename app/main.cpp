// The window program: the application with its names, the log, the main window with its menu bar and
// content, and the application delegate's launch sequence once the window shows.
#include <QApplication>
#include <QIcon>
#include <QStyleFactory>

#include "platform/LargeBlockReuse.h"
#include "window/AppDelegate.h"
#include "window/MainWindowHooks.h"
#include "window/BundleInfo.h"
#include "window/NSMianWindow.h"
#include "window/NSWindowControllerCheckUpdateApp.h"
#include "window/NSWindowsAbout.h"
#include "window/WindowHooks.h"

namespace {

// The windows built beside the shell, wired in here: the main window's content and its run-aware close,
// the About and update windows and the refresh of all three after a language change.
WindowHooks ConnectedWindows() {
    WindowHooks hooks;
    ConnectMainWindow(hooks);
    hooks.showAbout = [](QObject* sender) { NSWindowsAbout::shareInstance()->Show(sender); };
    hooks.showUpdateCheck = [](QObject* sender) { NSWindowControllerCheckUpdateApp::shareInstance()->Show(sender); };
    hooks.refreshAboutWindow = [] { NSWindowsAbout::shareInstance()->RefreshUI(); };
    hooks.refreshUpdateWindow = [] { NSWindowControllerCheckUpdateApp::shareInstance()->RefreshUI(); };
    return hooks;
}

}  // namespace

int main(int argc, char* argv[]) {
    KeepLargeBlocksForReuse();
    AllocateFromTheMainHeap();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(BundleName());
    QApplication::setApplicationName(BundleName());
    QApplication::setApplicationVersion(BundleShortVersion());
    QGuiApplication::setDesktopFileName(QStringLiteral("ormilo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/ormilo")));
    // Fusion honours the palette colours of the custom buttons on every desktop theme.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setQuitOnLastWindowClosed(true);

    AppDelegate::redirectNSlogToDocumentFolder();
    const WindowHooks hooks = ConnectedWindows();
    NSMianWindow window(hooks);
    AppDelegate delegate(window, AppDelegate::Services::Process(), hooks);
    window.show();
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
