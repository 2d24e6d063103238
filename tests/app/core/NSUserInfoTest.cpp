/*
 * Tests the store for language, partner, upload flags and machine code against private inputs. The
 * fixture writes a settings file and a configuration file, and hands their paths to the store
 * through Sources together with a fake network and a clock. A test prepares the files first, then
 * builds a store, and checks both its answers and what it left in the settings file. Building
 * another store over the same files plays the part of the next program start.
 */
#include "common/FakeNetwork.h"
#include "core/NSUserInfo.h"
#include "OpenSslMd5.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Text = std::optional<QString>;  // nullopt: the key is absent

// A store over a private settings file, a configuration file and a fake network, with a clock the test sets.
class NSUserInfoTest : public testing::Test {
  protected:
    QString SettingsFile() const { return dir_.filePath("settings.ini"); }

    // An absent value leaves its key out of the JSON, which the store may treat differently from
    // an empty text. Opening with WriteOnly truncates the file, so nothing of an earlier case
    // remains.
    void SetConfiguration(const Text& partner, const Text& language) {
        QJsonObject object;
        if (partner) object.insert("Partner", *partner);
        if (language) object.insert("Language", *language);
        QFile file(dir_.filePath("Configuration.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(object).toJson());
    }

    // The QSettings object lives only for this call, and its destructor writes the change out
    // before a store is built.
    void Store(const char* key, const Text& value) {
        QSettings settings(SettingsFile(), QSettings::IniFormat);
        if (value)
            settings.setValue(key, *value);
        else
            settings.remove(key);
    }

    // Tells an absent key from one stored as an empty text, a difference value() alone would hide.
    Text Stored(const char* key) const {
        const QSettings settings(SettingsFile(), QSettings::IniFormat);
        if (!settings.contains(key)) return std::nullopt;
        return settings.value(key).toString();
    }

    NSUserInfo::Sources Sources() {
        NSUserInfo::Sources sources;
        sources.settingsFile = SettingsFile();
        sources.configurationFile = dir_.filePath("Configuration.json");
        sources.network = network_.Sources();
        // The lambda reads now_ at the time of the call, so a test can move the clock under a
        // living store. It captures the fixture, which has to outlive the store.
        sources.now = [this] { return now_; };
        return sources;
    }

    QTemporaryDir dir_;
    FakeNetwork network_;
    QDateTime now_{QDate(2026, 3, 9), QTime(12, 0)};
};

std::string Show(const Text& text) { return text ? '"' + text->toStdString() + '"' : "absent"; }

TEST_F(NSUserInfoTest, LanguagePrecedence) {
    struct Case {
        Text configured;
        Text stored;
        qint64 language;
        const char* table;
    };
    // Columns are configured, stored, expected number and expected table. A configured 1, also
    // written "01" or " +1", beats a stored 0. A configured 0 gives way to a stored 1, 7 or -3. An
    // absent or empty configured value yields 1 although 0 is stored, while "abc" with nothing
    // stored yields 0. Only 1 selects CN; 7 and -3 take GB.
    const Case cases[] = {
        {"1", "0", 1, "CN"},          {"0", "1", 1, "CN"},   {"0", std::nullopt, 0, "GB"},
        {std::nullopt, "0", 1, "CN"}, {"", "0", 1, "CN"},    {"7", std::nullopt, 7, "GB"},
        {"0", "7", 7, "GB"},          {"0", "", 0, "GB"},    {" +1", "0", 1, "CN"},
        {"01", "0", 1, "CN"},         {"abc", "1", 1, "CN"}, {"abc", std::nullopt, 0, "GB"},
        {"2x", " 1", 1, "CN"},        {"0", "-3", -3, "GB"}, {"0", "zz", 0, "GB"},
    };
    for (const Case& c : cases) {
        SetConfiguration("P", c.configured);
        Store(UserInfoKey::Language, c.stored);
        const NSUserInfo store(Sources());
        EXPECT_EQ(store.Language(), c.language) << Show(c.configured) << " / " << Show(c.stored);
        EXPECT_EQ(store.LanguageStrings(), QString(c.table)) << Show(c.configured) << " / " << Show(c.stored);
    }
}

// The configuration file is deliberately not written, so the stored 0 must lose to the default 1,
// and the fallback partner must also turn up in the settings.
TEST_F(NSUserInfoTest, NoConfigurationFileMeansChineseAndPartnerZero) {
    Store(UserInfoKey::Language, "0");
    const NSUserInfo store(Sources());
    EXPECT_EQ(store.Language(), 1);
    EXPECT_EQ(store.Partner(), QStringLiteral("0"));
    EXPECT_EQ(Stored(UserInfoKey::Partner), QStringLiteral("0"));
}

TEST_F(NSUserInfoTest, SetLanguageStoresTheNumberForTheNextStart) {
    SetConfiguration("P", "0");
    {
        // The inner scope destroys this store before the next one starts, so the last check can
        // only draw on what was saved.
        NSUserInfo store(Sources());
        EXPECT_EQ(store.Language(), 0);
        store.setLanguage(1);
        EXPECT_EQ(store.Language(), 1);
        EXPECT_EQ(store.LanguageStrings(), QStringLiteral("CN"));
        EXPECT_EQ(Stored(UserInfoKey::Language), QStringLiteral("1"));
        store.setLanguage(11);
        EXPECT_EQ(Stored(UserInfoKey::Language), QStringLiteral("11"));
    }
    EXPECT_EQ(NSUserInfo(Sources()).Language(), 11);
}

TEST_F(NSUserInfoTest, PartnerPrecedence) {
    struct Case {
        Text stored;
        Text configured;
        const char* partner;
        Text storedAfter;
    };
    // A stored text that is not empty wins, and "0" counts as such. Otherwise a configured text
    // that is not empty is taken, and "0" when there is none. The last column shows that the
    // chosen partner is written back, replacing an empty or absent entry.
    const Case cases[] = {
        {"", "A12", "A12", "A12"},
        {std::nullopt, "A12", "A12", "A12"},
        {std::nullopt, std::nullopt, "0", "0"},
        {"", "", "0", "0"},
        {"B7", "A12", "B7", "B7"},
        {"0", "A12", "0", "0"},
    };
    for (const Case& c : cases) {
        SetConfiguration(c.configured, "0");
        Store(UserInfoKey::Partner, c.stored);
        const NSUserInfo store(Sources());
        EXPECT_EQ(store.Partner(), QString(c.partner)) << Show(c.stored) << " / " << Show(c.configured);
        EXPECT_EQ(Stored(UserInfoKey::Partner), c.storedAfter)
            << Show(c.stored) << " / " << Show(c.configured);
    }
}

TEST_F(NSUserInfoTest, StoredPartnerWinsAtTheNextStart) {
    SetConfiguration("A12", "0");
    EXPECT_EQ(NSUserInfo(Sources()).Partner(), QStringLiteral("A12"));
    // The first start has already saved A12, so the changed configuration no longer has an effect.
    SetConfiguration("C3", "0");
    EXPECT_EQ(NSUserInfo(Sources()).Partner(), QStringLiteral("A12"));
}

TEST_F(NSUserInfoTest, InstallationFlagReadsTheStoredText) {
    struct Case {
        Text stored;
        bool accepted;
    };
    // The text is judged by how it begins: " 01" is true because a nonzero digit follows the space
    // and the zero, "00" has no such digit, and in "x1" the digit comes after a foreign letter.
    // "YES" and "true" count as true, "no" does not.
    const Case cases[] = {
        {std::nullopt, false}, {"1", true},   {"0", false},   {"", false},   {"00", false}, {" 01", true},
        {"-1", true},          {"YES", true}, {"true", true}, {"no", false}, {"x1", false},
    };
    for (const Case& c : cases) {
        Store(UserInfoKey::UploadInstallation, c.stored);
        EXPECT_EQ(NSUserInfo(Sources()).isStatInstallation(), c.accepted) << Show(c.stored);
    }
    NSUserInfo store(Sources());
    store.SaveStatInstallation();
    EXPECT_TRUE(store.isStatInstallation());
    EXPECT_EQ(Stored(UserInfoKey::UploadInstallation), QStringLiteral("1"));
}

// One store is used throughout while the clock moves, so the flag has to be compared with the
// current date at each question instead of being kept from the start.
TEST_F(NSUserInfoTest, ActiveFlagHoldsUntilLocalMidnight) {
    NSUserInfo store(Sources());
    EXPECT_FALSE(store.isStatActive());
    now_ = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
    store.SaveStatActive();
    EXPECT_EQ(Stored(UserInfoKey::UploadActive), QStringLiteral("2026/12/31"));
    EXPECT_TRUE(store.isStatActive());
    // One second after the save the date differs, which ends the flag although hardly any time has
    // passed.
    now_ = QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0));
    EXPECT_FALSE(store.isStatActive());
    store.SaveStatActive();
    EXPECT_EQ(Stored(UserInfoKey::UploadActive), QStringLiteral("2027/01/01"));
    // Almost 24 hours after the second save it is still the same day, so the flag holds to the
    // last millisecond.
    now_ = QDateTime(QDate(2027, 1, 1), QTime(23, 59, 59, 999));
    EXPECT_TRUE(store.isStatActive());
}

TEST_F(NSUserInfoTest, ActiveFlagNeedsTodayInTheExactPattern) {
    now_ = QDateTime(QDate(2026, 3, 9), QTime(8, 0));
    // In turn: yesterday, other separators, missing zero padding, day first, a trailing space and
    // an empty text. Several of them name today, but not in the stored form.
    for (const char* stored : {"2026/03/08", "2026-03-09", "2026/3/9", "09/03/2026", "2026/03/09 ", ""}) {
        Store(UserInfoKey::UploadActive, stored);
        EXPECT_FALSE(NSUserInfo(Sources()).isStatActive()) << stored;
    }
    Store(UserInfoKey::UploadActive, "2026/03/09");
    EXPECT_TRUE(NSUserInfo(Sources()).isStatActive());
}

TEST_F(NSUserInfoTest, MacAddressTextIsDecimal) {
    struct Case {
        const char* address;
        const char* text;
    };
    // Each hexadecimal byte becomes a decimal number without padding, so 1c gives 28, 42 gives 66
    // and 05 gives 5. An interface with an empty address counts as six zeros.
    const Case cases[] = {
        {"00:1c:42:0a:ff:05", "0:28:66:10:255:5"},
        {"0a:0b:0c:0d:0e:0f", "10:11:12:13:14:15"},
        {"", "0:0:0:0:0:0"},
    };
    for (const Case& c : cases) {
        // A new network for each row keeps the interfaces of earlier rows out, and it is declared
        // before the store so that it outlives it.
        FakeNetwork network;
        network.AddInterface("eth0", "1", c.address);
        NSUserInfo::Sources sources = Sources();
        sources.network = network.Sources();
        const NSUserInfo store(sources);
        EXPECT_EQ(store.macAddress(), QString(c.text)) << c.address;
        // The machine code is the first 16 of the 32 MD5 digits of the decimal address text, not
        // of the raw address.
        EXPECT_EQ(store.MachineCode().toStdString(), OpenSslMd5Hex(c.text).substr(0, 16)) << c.address;
    }
}

// Having no interface must give the same text, and therefore the same code, as an interface with
// an empty address.
TEST_F(NSUserInfoTest, MachineCodeWithoutAnyInterface) {
    const NSUserInfo store(Sources());
    EXPECT_EQ(store.macAddress(), QStringLiteral("0:0:0:0:0:0"));
    EXPECT_EQ(store.MachineCode().toStdString(), OpenSslMd5Hex("0:0:0:0:0:0").substr(0, 16));
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{16}$").match(store.MachineCode()).hasMatch());
}

TEST_F(NSUserInfoTest, SysLanguageMarksTraditionalChinese) {
    struct Case {
        const char* language;
        int expected;
    };
    // Only the first entry of the colon-separated list counts, so "en_GB:zh_TW" gives 0. The
    // regions TW, HK and MO give 2, while CN or no region gives 0.
    const Case cases[] = {{"zh_TW.UTF-8", 2}, {"zh_HK", 2},       {"zh_MO:en", 2},
                          {"zh_CN.UTF-8", 0}, {"en_GB:zh_TW", 0}, {"zh", 0}};
    // The environment belongs to the whole process, so the old value is kept and put back for
    // later tests. A null array means the variable was not set, which differs from set but empty.
    const QByteArray saved = qgetenv("LANGUAGE");
    const NSUserInfo store(Sources());
    for (const Case& c : cases) {
        qputenv("LANGUAGE", c.language);
        // The store was built before the loop, so the variable must be read at each call. EXPECT
        // lets the loop go on to the restoring code after a mismatch.
        EXPECT_EQ(store.sysLanguage(), c.expected) << c.language;
    }
    if (saved.isNull())
        qunsetenv("LANGUAGE");
    else
        qputenv("LANGUAGE", saved);
}

}  // namespace
