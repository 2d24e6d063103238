// The shared preview window: an ordinary top-level window that shows the item of its data source, scaled to
// fit. It asks its data source for the item whenever it is shown.
#pragma once

#include <QLabel>
#include <QPointer>

class NSQuickLookPreView;

class PreviewPanel : public QLabel {
    Q_OBJECT
  public:
    // The one panel of the process, made on first use and deleted when the application quits.
    static PreviewPanel* sharedPreviewPanel();

    void setDelegate(NSQuickLookPreView* delegate) { delegate_ = delegate; }
    void setDataSource(NSQuickLookPreView* dataSource) { dataSource_ = dataSource; }
    // Reads the data source's item again and shows it.
    void reloadData();
    // The file shown last; empty when none could be shown.
    QString ShownFile() const { return shownFile_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    PreviewPanel();
    void ShowScaled();

    QPointer<NSQuickLookPreView> delegate_;
    QPointer<NSQuickLookPreView> dataSource_;
    QImage image_;
    QString shownFile_;
};
