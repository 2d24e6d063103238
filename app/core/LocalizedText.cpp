/*
 * Resolves a key by asking the settings store for the current table name, picking the compiled-in
 * table of that name and falling back to the key itself.
 */
#include "core/LocalizedText.h"

#include "core/JsonTexts.h"
#include "core/NSUserInfo.h"

StringTable StringTable::Load(const QString& path) { return StringTable(ReadJsonTexts(path)); }

const StringTable& StringTable::Bundle(const QString& name) {
    // Both tables load on the first call, so a later language change merely selects the other one.
    static const QHash<QString, StringTable> tables = {
        {QStringLiteral("CN"), Load(QStringLiteral(":/strings/CN.json"))},
        {QStringLiteral("GB"), Load(QStringLiteral(":/strings/GB.json"))},
    };
    // Static because the function returns a reference, which must stay valid for unknown names
    // too.
    static const StringTable none{{}};
    const auto table = tables.constFind(name);
    return table == tables.constEnd() ? none : *table;
}

StringTable::StringTable(QHash<QString, QString> texts) : texts_(std::move(texts)) {}

QString StringTable::Text(const QString& key) const { return texts_.value(key, key); }

QStringList StringTable::Keys() const { return texts_.keys(); }

QString LocalizedText(const QString& key) {
    return StringTable::Bundle(NSUserInfo::shareInstance().LanguageStrings()).Text(key);
}
