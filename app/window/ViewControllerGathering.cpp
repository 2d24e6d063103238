// Gathering of the main window controller: the open panel, a drop, and the row made for each HEIC path.
#include "window/ViewController.h"

#include "ui_ViewController.h"

#include "window/ByteText.h"
#include "window/HeicFileDialog.h"
#include "window/OrmiloTableModel.h"

#include "road/HeicGathering.h"
#include "usage/LogLine.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The size of a readable regular file, from the file system: reading a FIFO or a device named like a photo
// would block, and reading a large file only for its length would stall the window.
std::uint64_t SourceSize(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isReadable() ? static_cast<std::uint64_t>(info.size()) : 0;
}

}  // namespace

void ViewController::AddHeicFileBtEvent() {
    // The add buttons are hidden or disabled during a run; refused here all the same.
    if (runActive_) return;
    HeicFileDialog panel(window());
    if (panel.exec() == QDialog::Accepted) AddChosenPaths(panel.ChosenPaths());
    TableLayout();
    model_->Reload();
}

void ViewController::AddChosenPaths(const QStringList& paths) {
    if (runActive_) return;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.exists()) continue;
        if (!info.isDir()) {
            AddHeicPath(path);
            continue;
        }
        for (const QString& entry : FolderEntryPaths(path)) AddHeicPath(entry);
    }
}

void ViewController::AddHeicPath(const QString& path) {
    if (runActive_ || !IsHeicPath(path)) return;
    const bool known = std::any_of(TablePathArr_.begin(), TablePathArr_.end(),
                                   [&](const OrmiloRow& row) { return row->HeicPath == path; });
    if (known) {
        LogLine((QStringLiteral("找到重复：") + path).toStdString());
        return;
    }
    auto row = std::make_shared<NSOrmiloData>(path, SourceFolder(path), byte(SourceSize(path)),
                                              SourceFileName(path));
    row->isSelect = true;
    TablePathArr_.push_back(std::move(row));
}

void ViewController::dragDropViewFileList(const QStringList& paths) {
    if (runActive_) return;
    for (const QString& path : paths) AddHeicPath(path);
    TableLayout();
    model_->Reload();
}
