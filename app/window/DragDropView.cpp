/*
 * Turns a drag of file URLs into a list of local paths for the delegate. Enter, move and drop
 * events pass the same acceptance test, so the cursor feedback agrees with what a drop will do.
 * The delegate is called only on a drop that yields at least one path, and a view without a
 * delegate accepts the drop and does nothing more.
 */
#include "window/DragDropView.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

namespace {

// Link, as the drop is answered, when the source offers it; otherwise the proposed action, since many file
// managers offer only copy and move.
void AcceptFileNames(QDropEvent* event) {
    if (DragDropView::LocalPaths(event->mimeData()).isEmpty()) return event->ignore();
    if (event->possibleActions() & Qt::LinkAction) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

}  // namespace

DragDropView::DragDropView(QWidget* parent) : QWidget(parent) { RegisterForDragged(); }

void DragDropView::RegisterForDragged() { setAcceptDrops(true); }

QStringList DragDropView::LocalPaths(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    // Other URLs are skipped, not refused: a drag with one local file and one web address yields
    // one path.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return paths;
}

void DragDropView::dragEnterEvent(QDragEnterEvent* event) { AcceptFileNames(event); }

void DragDropView::dragMoveEvent(QDragMoveEvent* event) { AcceptFileNames(event); }

void DragDropView::dropEvent(QDropEvent* event) {
    const QStringList paths = LocalPaths(event->mimeData());
    if (paths.isEmpty()) return event->ignore();
    AcceptFileNames(event);
    if (delegate_) delegate_->dragDropViewFileList(paths);
}

void DragDropView::paintEvent(QPaintEvent* event) { QPainter(this).fillRect(event->rect(), Qt::white); }
