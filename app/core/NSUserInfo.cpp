/*
 * Resolves the channel code, language and machine code once, in the constructor, and afterwards
 * answers for them from memory. The report flags work differently: they are read from the settings
 * at every call, so a saved flag shows at once. After construction the settings object is reached
 * through StoredText and StoreText, which take the same mutex. The language is atomic because
 * setLanguage can change it later, while the channel and machine codes stay as the constructor
 * left them.
 */
#include "core/NSUserInfo.h"

#include "core/Configuration.h"
#include "core/StringExtensions.h"
#include "platform/PreferredLanguages.h"

#include <iostream>
#include <limits>

namespace {

constexpr int TraditionalChineseLanguage = 2;
constexpr qsizetype MachineCodeLength = 16;
const QString DatePattern = QStringLiteral("yyyy/MM/dd");

std::unique_ptr<QSettings> OpenSettings(const QString& file) {
    if (file.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("Ormilo"), QStringLiteral("Ormilo"));
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

// The decimal number at the start of text, after blanks and an optional sign; 0 without digits. Saturates.
qint64 LeadingInteger(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    const bool negative = i < text.size() && text[i] == u'-';
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
    qint64 value = 0;
    constexpr qint64 limit = std::numeric_limits<qint64>::max();
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        // Tests before multiplying, so value cannot overflow: after 922337203685477580 a digit 7
        // still fits, while an 8 returns the limit, or the minimum for a negative number.
        if (value > (limit - digit) / 10) return negative ? std::numeric_limits<qint64>::min() : limit;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// The machine code is a hash of this exact text, so another number form or separator would give
// the same machine a different code.
QString AddressText(const HardwareAddress& bytes) {
    QStringList parts;
    for (const std::uint8_t byte : bytes) parts << QString::number(byte);
    return parts.join(u':');
}

}  // namespace

NSUserInfo& NSUserInfo::shareInstance() {
    static NSUserInfo store{Sources{}};
    return store;
}

// sources_ must stay declared before settings_: OpenSettings reads the file name from the member,
// after the parameter has been moved into it.
NSUserInfo::NSUserInfo(Sources sources)
    : sources_(std::move(sources)),
      settings_(OpenSettings(sources_.settingsFile)),
      language_(LanguageNumber::Chinese) {
    const Configuration configuration = Configuration::Load(sources_.configurationFile);

    partner_ = StoredText(UserInfoKey::Partner);
    if (partner_.isEmpty()) {
        partner_ = configuration.Text(ConfigurationKey::Partner);
        if (partner_.isEmpty()) partner_ = QStringLiteral("0");
        // Stored even when it is the fallback "0", so a later change of the configured code does
        // not reach a user who already has one.
        StoreText(UserInfoKey::Partner, partner_);
    }

    // A configuration that names the Chinese interface, or names none, fixes it; otherwise the user's choice
    // wins.
    const QString configuredLanguage = configuration.Text(ConfigurationKey::Language);
    qint64 language =
        configuredLanguage.isEmpty() ? LanguageNumber::Chinese : LeadingInteger(configuredLanguage);
    // With "0" configured, a stored "1" gives 1 and no stored choice gives 0; with "1" configured,
    // a stored "0" is ignored.
    if (language != LanguageNumber::Chinese) {
        const QString chosen = StoredText(UserInfoKey::Language);
        if (!chosen.isEmpty()) language = LeadingInteger(chosen);
    }
    language_ = language;

    machineCode_ = md5(macAddress()).left(MachineCodeLength);
}

qint64 NSUserInfo::Language() const { return language_; }

void NSUserInfo::setLanguage(qint64 language) {
    language_ = language;
    StoreText(UserInfoKey::Language, QString::number(language));
}

QString NSUserInfo::LanguageStrings() const {
    return language_ == LanguageNumber::Chinese ? QStringLiteral("CN") : QStringLiteral("GB");
}

QString NSUserInfo::Partner() const { return partner_; }

QString NSUserInfo::MachineCode() const { return machineCode_; }

bool NSUserInfo::isStatInstallation() const { return BoolValue(StoredText(UserInfoKey::UploadInstallation)); }

void NSUserInfo::SaveStatInstallation() { StoreText(UserInfoKey::UploadInstallation, QStringLiteral("1")); }

// Compares date texts for equality, so a new local day or a missing entry makes this false without
// any reset.
bool NSUserInfo::isStatActive() const { return StoredText(UserInfoKey::UploadActive) == Today(); }

void NSUserInfo::SaveStatActive() { StoreText(UserInfoKey::UploadActive, Today()); }

QString NSUserInfo::macAddress() const {
    return AddressText(ReadPrimaryEthernetAddress(sources_.network, std::cout));
}

int NSUserInfo::sysLanguage() const {
    const QString first = FirstPreferredLanguage();
    const bool traditional = first == u"zh_HK" || first == u"zh_MO" || first == u"zh_TW";
    return traditional ? TraditionalChineseLanguage : 0;
}

QString NSUserInfo::StoredText(const char* key) const {
    const std::lock_guard lock(settingsMutex_);
    return settings_->value(QString::fromLatin1(key)).toString();
}

void NSUserInfo::StoreText(const char* key, const QString& value) {
    const std::lock_guard lock(settingsMutex_);
    settings_->setValue(QString::fromLatin1(key), value);
    // Writes the change out now instead of leaving it to QSettings' next automatic sync.
    settings_->sync();
}

QString NSUserInfo::Today() const { return sources_.now().toString(DatePattern); }
