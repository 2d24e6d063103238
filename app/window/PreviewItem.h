// The one item the preview serves: the URL of an output file.
#pragma once

#include <QString>
#include <QUrl>

struct PreviewItem {
    QUrl previewItemURL;
    QString previewItemTitle;  // never set
};
