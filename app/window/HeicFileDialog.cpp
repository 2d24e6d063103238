/*
 * Records the selection before closing and, when it contains a folder, finishes through done(),
 * because the base accept() would enter a single chosen folder instead of returning it.
 */
#include "window/HeicFileDialog.h"

#include <QFileInfo>

#include <algorithm>

HeicFileDialog::HeicFileDialog(QWidget* parent) : QFileDialog(parent) {
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
    setNameFilter(QStringLiteral("HEIC (*.[hH][eE][iI][cC])"));
}

void HeicFileDialog::accept() {
    chosen_ = selectedFiles();
    const bool anyFolder = std::any_of(chosen_.begin(), chosen_.end(),
                                       [](const QString& path) { return QFileInfo(path).isDir(); });
    if (anyFolder) return done(QDialog::Accepted);
    QFileDialog::accept();
}
