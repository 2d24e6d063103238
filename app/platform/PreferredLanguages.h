// The user's preferred interface languages, from the locale environment variables.
#pragma once

#include <QProcessEnvironment>
#include <QString>

// The first preferred language as a locale name without encoding or modifier ("zh_TW" for "zh_TW.UTF-8"):
// the first entry of the list in LANGUAGE, else the value of LC_ALL, LC_MESSAGES or LANG, the first set and
// non-empty one in that order. Empty when none is set.
QString FirstPreferredLanguage(
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
