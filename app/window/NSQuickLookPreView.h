// The data source and delegate of the preview window for one request: it serves one item, the file asked for.
#pragma once

#include "window/PreviewItem.h"

#include <QObject>

#include <memory>

class PreviewPanel;

class NSQuickLookPreView : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // Shows the preview window when it is hidden and hides it when it is shown, then serves url.
    void PreViewFile(const QUrl& url);

    bool acceptsPreviewPanelControl(PreviewPanel* panel) const;
    void beginPreviewPanelControl(PreviewPanel* panel);
    void endPreviewPanelControl(PreviewPanel* panel);
    int numberOfPreviewItemsInPreviewPanel(PreviewPanel* panel) const;
    QUrl previewPanelPreviewItemAtIndex(PreviewPanel* panel, int index) const;

    const PreviewItem* item() const { return item_.get(); }

  private:
    std::unique_ptr<PreviewItem> item_;
};
