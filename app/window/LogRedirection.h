// The program's log file: "Ormilo.log" in the folder "Ormilo" of the user's data folder, emptied at every
// launch, taking everything written to standard output and error (the program's log lines, Qt's messages,
// the libraries' diagnostics).
#pragma once

#include <QString>

// The log file under the data folder ("<data>/Ormilo/Ormilo.log").
QString LogFilePath(const QString& dataFolder);

// Makes the folder (with missing parents), deletes an old log, and points descriptors 0, 1 and 2 at the new
// one, standard output line-buffered so that the last lines before a crash are kept. Paths in any encoding
// the file system takes work. False, with the streams as they were, when the folder or file cannot be made.
bool RedirectStandardStreams(const QString& dataFolder);
