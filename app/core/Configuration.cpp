/*
 * Wraps the flat text map that ReadJsonTexts returns and answers lookups from it; the bundled map
 * is loaded on first use and kept for the life of the process.
 */
#include "core/Configuration.h"

#include "core/JsonTexts.h"

#include <algorithm>

namespace {

bool IsHexText(const QString& text) {
    const auto isHexDigit = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    return text.size() % 2 == 0 && std::all_of(text.begin(), text.end(), isHexDigit);
}

}  // namespace

const Configuration& Configuration::Bundle() {
    static const Configuration bundle = Load(BundlePath);
    return bundle;
}

Configuration Configuration::Load(const QString& path) { return Configuration(ReadJsonTexts(path)); }

Configuration::Configuration(QHash<QString, QString> texts) : texts_(std::move(texts)) {}

QString Configuration::Text(const QString& key) const { return texts_.value(key); }

QByteArray Configuration::HexBytes(const QString& key) const {
    const QString text = Text(key);
    // QByteArray::fromHex skips characters that are not hexadecimal instead of failing, so without
    // the check "1x2y" would yield the byte 0x12.
    return IsHexText(text) ? QByteArray::fromHex(text.toLatin1()) : QByteArray();
}
