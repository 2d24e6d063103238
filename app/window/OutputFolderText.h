// The output folder that a typed folder text names. The text is resolved here rather than against the
// process's working directory, which the user neither sees nor chose.
#pragma once

#include <QString>

// "~" and a leading "~/" stand for the home folder; an absolute path is taken as it is. An empty or relative
// text gives the empty string, for which every file of a run fails as an output folder that cannot be made.
QString ResolveOutputFolder(const QString& text);
