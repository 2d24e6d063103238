// The program's log file: "Ormilo.log" in the folder "Ormilo" of the user's data folder, taking everything
// written to standard output and error (the program's log lines, Qt's messages, the libraries'
// diagnostics). A launch empties it when no other window writes there, and appends to it otherwise: a lock
// on an open of the log of its own, held while the process lives and not passed on to the programs it
// starts, tells.
#pragma once

#include <QString>

// The log file under the data folder ("<data>/Ormilo/Ormilo.log").
QString LogFilePath(const QString& dataFolder);

// Makes the folder (with missing parents), opens the log (emptied unless another window holds it), and
// points descriptors 0, 1 and 2 at it, standard output line-buffered so that the last lines before a crash
// are kept. Nothing waits on the lock: a start that meets another one emptying the log tries again for a
// second at most, and then appends unlocked, saying so in the log. Paths in any encoding the file system
// takes work. False, with the streams as they were, when the folder or file cannot be made.
bool RedirectStandardStreams(const QString& dataFolder);
