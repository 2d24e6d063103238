/*
 * Uses the number as an index into a fixed table, so the order of the codes is the numbering: 3
 * gives "ja_JP", while 12 is past the end and gives "12".
 */
#include "window/LanguageCodes.h"

#include <array>

namespace {
constexpr std::array<const char*, 12> LanguageCodes = {"en_GB", "zh_CN", "zh_HK", "ja_JP", "ko_KR", "de_DE",
                                                       "ru_RU", "ar_EG", "pt_PT", "es_ES", "fr_FR", "id_ID"};
}

QString LanguageCode(qint64 language) {
    if (language < 0 || language >= static_cast<qint64>(LanguageCodes.size()))
        return QString::number(language);
    return QString::fromLatin1(LanguageCodes[static_cast<size_t>(language)]);
}
