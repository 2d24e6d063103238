// Which paths become rows: the HEIC name test, the folder listing one level deep, and the row fields that a
// source path gives.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// True when the text after the last "." of the file name is "HEIC" in any letter case and the name holds a
// ".". The file name is the text after the last "/" of the path (the whole path when it holds none).
bool IsHeicPath(const QString& path);

// A name in the file-name encoding (UTF-8) as text. When its bytes are not valid UTF-8 the text shows them
// with replacement characters and names another file or none: decodable is then false.
struct DecodedName {
    QString text;
    bool decodable = true;
};
DecodedName DecodeFileName(const QByteArray& name);

// The entries directly inside a folder ("." and ".." left out).
struct FolderEntries {
    // The paths "%@/%@", in the order a file manager lists them: by the user's collation (LC_COLLATE),
    // numbers in names by their value (p2 before p10).
    QStringList paths;
    // The paths of entries whose names are not valid in the file-name encoding (UTF-8): no QString names
    // them, so they cannot be opened through one. Shown with replacement characters, in the same order.
    QStringList undecodable;
};

// The entries of folder; both lists empty when it cannot be listed.
FolderEntries ListFolder(const QString& folder);

// ListFolder(folder).paths.
QStringList FolderEntryPaths(const QString& folder);

// The source name up to its first "." (empty when the name begins with ".").
QString SourceFileName(const QString& path);

// The folder that holds the file: the path without its last component and the "/" before it ("." for a bare
// name, "/" for a file in the root).
QString SourceFolder(const QString& path);
