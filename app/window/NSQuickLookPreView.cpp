#include "window/NSQuickLookPreView.h"

#include "window/PreviewPanel.h"

void NSQuickLookPreView::PreViewFile(const QUrl& url) {
    PreviewPanel* panel = PreviewPanel::sharedPreviewPanel();
    beginPreviewPanelControl(panel);
    if (panel->isVisible()) {
        panel->hide();
    } else {
        panel->show();
        panel->raise();
        panel->activateWindow();
    }
    // The window is an ordinary one, never kept above the others; it reads the item once it is shown.
    item_ = std::make_unique<PreviewItem>(PreviewItem{url, {}});
}

bool NSQuickLookPreView::acceptsPreviewPanelControl(PreviewPanel*) const { return true; }

void NSQuickLookPreView::beginPreviewPanelControl(PreviewPanel* panel) {
    panel->setDelegate(this);
    panel->setDataSource(this);
}

void NSQuickLookPreView::endPreviewPanelControl(PreviewPanel*) {}

int NSQuickLookPreView::numberOfPreviewItemsInPreviewPanel(PreviewPanel*) const { return 1; }

QUrl NSQuickLookPreView::previewPanelPreviewItemAtIndex(PreviewPanel*, int) const {
    return item_ ? item_->previewItemURL : QUrl();
}
