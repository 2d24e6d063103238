// The locale code of each interface language number, for the language log line.
#pragma once

#include <QString>
#include <QtGlobal>

// "en_GB" for 0, "zh_CN" for 1, ... "id_ID" for 11. Any other number (the settings or the configuration can
// hold one) gives the number itself as text.
QString LanguageCode(qint64 language);
