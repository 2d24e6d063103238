#include "window/OutputFolderText.h"

#include <QDir>

QString ResolveOutputFolder(const QString& text) {
    if (text == u'~') return QDir::homePath();
    if (text.startsWith(QStringLiteral("~/"))) return QDir::homePath() + text.mid(1);
    // Only a real file-system path: Qt would count a resource path (":/…") as absolute too.
    return text.startsWith(u'/') ? text : QString();
}
