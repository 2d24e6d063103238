#include "window/NSOCPreView.h"

NSOCPreView& NSOCPreView::shareInstance() {
    // Holds no widget, so it may outlive the application object.
    static NSOCPreView preview;
    return preview;
}

void NSOCPreView::PreViewFilePaht(const QUrl& url) {
    quickLookPreView_ = std::make_unique<NSQuickLookPreView>();
    quickLookPreView_->PreViewFile(url);
}
