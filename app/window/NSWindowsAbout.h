// The About window's controller: the application's logo, name and version, its web site as a link and the
// copyright line, laid out again on every refresh so that the centred rows fit the current language.
#pragma once

#include <QObject>
#include <QWidget>

#include <memory>

#include "window/UrlOpener.h"

namespace Ui {
class NSWindowsAbout;
}

class NSWindowsAbout : public QObject {
    Q_OBJECT

  public:
    struct Sources {
        UrlOpener open = DesktopUrlOpener();
    };

    // The controller of the process, made on the first call and kept to the end of the process; its window is
    // built when first shown.
    static NSWindowsAbout* shareInstance();

    NSWindowsAbout();
    explicit NSWindowsAbout(Sources sources);
    ~NSWindowsAbout() override;

    // Shows the window, building it the first time.
    void Show(QObject* sender);
    // Sets every text in the current language and lays the views out; nothing before the window was built.
    void RefreshUI();
    // Opens the web site named by "WebsiteURL".
    void WebsiteBtEvent(QObject* sender);

    // The window, or null before the first Show.
    QWidget* window() const;

  private:
    void windowDidLoad();
    void LayOut();

    Sources sources_;
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<Ui::NSWindowsAbout> ui_;
};
