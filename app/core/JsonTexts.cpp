/*
 * Flattens the top level of a JSON file into a hash of texts, with failures showing up as an empty
 * hash.
 */
#include "core/JsonTexts.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

QHash<QString, QString> ReadJsonTexts(const QString& path) {
    QHash<QString, QString> texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return texts;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // A parse failure or a top-level array gives an empty object here, so the loop adds nothing.
    const QJsonObject object = document.object();
    for (auto member = object.begin(); member != object.end(); ++member) {
        if (member.value().isString()) texts.insert(member.key(), member.value().toString());
    }
    return texts;
}
