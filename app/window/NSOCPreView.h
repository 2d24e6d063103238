// The preview entry of the file table: each request gets a fresh data source for the shared preview window.
#pragma once

#include "window/NSQuickLookPreView.h"

#include <QUrl>

#include <memory>

class NSOCPreView {
  public:
    static NSOCPreView& shareInstance();

    // Drops the current data source, makes a new one and has it preview url.
    void PreViewFilePaht(const QUrl& url);

    NSQuickLookPreView* QuickLookPreView() const { return quickLookPreView_.get(); }

  private:
    std::unique_ptr<NSQuickLookPreView> quickLookPreView_;
};
