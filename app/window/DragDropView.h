// The area of the main window that takes dropped files: local file names of a text/uri-list drag, handed to
// its delegate. It lies under the whole table area, so drops over the table reach it.
#pragma once

#include <QStringList>
#include <QWidget>

class QMimeData;

class DragDropViewDelegate {
  public:
    virtual void dragDropViewFileList(const QStringList& paths) = 0;

  protected:
    ~DragDropViewDelegate() = default;
};

class DragDropView : public QWidget {
    Q_OBJECT
  public:
    explicit DragDropView(QWidget* parent = nullptr);

    // Takes dragged file names from now on.
    void RegisterForDragged();
    void setDelegate(DragDropViewDelegate* delegate) { delegate_ = delegate; }
    DragDropViewDelegate* delegate() const { return delegate_; }

    // The local file paths a drag carries; empty when it carries none.
    static QStringList LocalPaths(const QMimeData* data);

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    DragDropViewDelegate* delegate_ = nullptr;
};
