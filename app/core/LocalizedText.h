// The interface texts: string tables "CN" (Simplified Chinese) and "GB" (every other language), compiled in
// as ":/strings/CN.json" and ":/strings/GB.json", and the one lookup the windows use.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// One key-to-text table.
class StringTable {
  public:
    // The table in the JSON file at path; a missing file gives an empty table.
    static StringTable Load(const QString& path);
    // The compiled-in table of that name ("CN" or "GB"), read once; any other name gives an empty table.
    static const StringTable& Bundle(const QString& name);

    // The text under key, or the key itself when the table has no entry for it.
    QString Text(const QString& key) const;
    QStringList Keys() const;

  private:
    explicit StringTable(QHash<QString, QString> texts);

    QHash<QString, QString> texts_;
};

// The text of "ConversionSuccessful" is a format with one placeholder "%1" for the saved-file count
// (QString::arg); no other text is a format.

// The text of key in the table named by the settings store's LanguageStrings at this moment; the key itself
// when that table lacks it.
QString LocalizedText(const QString& key);
