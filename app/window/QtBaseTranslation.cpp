#include "window/QtBaseTranslation.h"

#include "core/NSUserInfo.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {

// The file name of Qt's base translation for language; empty for English.
QString TranslationName(qint64 language) {
    return language == LanguageNumber::Chinese ? QStringLiteral("qtbase_zh_CN") : QString();
}

}  // namespace

bool QtBaseTranslation::Apply(qint64 language) {
    const QString wanted = TranslationName(language);
    if (wanted == installed_) return true;
    QCoreApplication::removeTranslator(&translator_);
    installed_.clear();
    if (wanted.isEmpty()) return true;
    if (!translator_.load(wanted, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
    QCoreApplication::installTranslator(&translator_);
    installed_ = wanted;
    return true;
}
