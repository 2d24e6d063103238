/*
 * Tries the locale variables in order of priority and trims the first usable value to its language
 * and territory.
 */
#include "platform/PreferredLanguages.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

QString WithoutEncodingAndModifier(const QString& locale) {
    // Cuts at whichever mark comes first: "de_DE.UTF-8@euro" gives "de_DE".
    const qsizetype end = locale.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    return end < 0 ? locale : locale.left(end);
}

}  // namespace

QString FirstPreferredLanguage(const QProcessEnvironment& environment) {
    // Empty entries are dropped, so ":de" yields "de" and ":" falls through to the other
    // variables.
    const QStringList languageList =
        environment.value(QStringLiteral("LANGUAGE")).split(u':', Qt::SkipEmptyParts);
    if (!languageList.isEmpty()) return WithoutEncodingAndModifier(languageList.front());
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = environment.value(QString::fromLatin1(variable));
        if (!value.isEmpty()) return WithoutEncodingAndModifier(value);
    }
    return {};
}
