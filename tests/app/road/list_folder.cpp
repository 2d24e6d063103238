// Prints the entries of the folder given, one a line, in the order in which the window and the driver take
// them, so that a test can run it under the locale settings it checks (Qt reads them once per process).
#include "road/HeicGathering.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    for (const QString& path : FolderEntryPaths(QFile::decodeName(argv[1])))
        std::puts(path.toUtf8().constData());
    return 0;
}
