// Which of two dotted version texts is newer, as the update check compares them.
#pragma once

#include <QString>

// True when version a is newer than version b. Both are split at every "." (empty pieces count; a null text
// has no pieces) and compared piece by piece as leading integers; when the shared pieces are equal, a is
// newer only if it has further pieces whose sum is above 0. Pieces of any length are held at the 64-bit
// limits, so no text from the network can overflow the comparison.
bool isVersionBiggerThanVersion(const QString& a, const QString& b);
