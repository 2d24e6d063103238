/*
 * Tests the bundled Chinese and English string tables and the lookup that follows the user's
 * language. The first tests compare both tables with one list of required keys, then check
 * placeholders, addresses and script. Further tests use a small table from a temporary folder to
 * fix the fallback rule that a key without a text is shown itself. The last ones switch the
 * language of the shared settings store and expect LocalizedText to follow, with the store's files
 * redirected to a private folder first.
 */
#include "core/LocalizedText.h"
#include "core/NSUserInfo.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Every key the application looks up.
const QStringList RequiredKeys = {"Language",
                                  "About",
                                  "CheckUpdateApp",
                                  "OutApp",
                                  "Conversion",
                                  "AllSelect",
                                  "AllDelete",
                                  "FileName",
                                  "FileSize",
                                  "FileState",
                                  "Preview",
                                  "OutputFormat",
                                  "ImageSize",
                                  "JPGEQuality",
                                  "SaveExif",
                                  "OutputPath",
                                  "SourceFilePath",
                                  "CustomOutputPath",
                                  "OpenPath",
                                  "AddHeicFileBt",
                                  "AddFile",
                                  "Select",
                                  "Prompt",
                                  "OK",
                                  "HeicFileToing",
                                  "RemoveAll",
                                  "Cancel",
                                  "isRemoveAllTitle",
                                  "AddHeicFileTitle",
                                  "SelectHeicFileTitle",
                                  "Stop",
                                  "Stoping",
                                  "转换中",
                                  "PathNotFile",
                                  "ConversionFailure",
                                  "FileNotThereTitle",
                                  "SaveFileFailure",
                                  "ConversionSuccessful",
                                  "AppVersion",
                                  "Copyright",
                                  "Website",
                                  "WebsiteURL",
                                  "UpdateApp",
                                  "Cloes",
                                  "UpdateCheckAppUrl",
                                  "NewVersionTitle",
                                  "CurrNewVersionTitle",
                                  "Service",
                                  "ServiceURL"};
// These values are web addresses, so they are checked as URLs and left out of the language test.
const QStringList AddressKeys = {"WebsiteURL", "UpdateCheckAppUrl", "ServiceURL"};
// The one text that takes a number; the other texts must not contain a percent sign.
const QString CountFormatKey = QStringLiteral("ConversionSuccessful");
const QStringList TableNames = {"CN", "GB"};

// Takes its list by value, so the caller's list keeps its order while the copy is sorted.
QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

// Matches by Unicode script, so punctuation, digits and Latin letters do not count as Chinese.
bool HasHanCharacter(const QString& text) {
    return text.contains(QRegularExpression(QStringLiteral("\\p{Han}")));
}

TEST(StringTables, BothHoldExactlyTheKeysTheApplicationReads) {
    for (const QString& name : TableNames) {
        // Comparing sorted lists ignores the order in the file but reports a missing key as well
        // as a surplus one. A key new to the tables therefore has to be added to RequiredKeys too.
        EXPECT_EQ(Sorted(StringTable::Bundle(name).Keys()), Sorted(RequiredKeys)) << name.toStdString();
    }
}

TEST(StringTables, OnlyTheCountTextIsAFormatWithOneIntegerPlaceholder) {
    for (const QString& name : TableNames) {
        const StringTable& table = StringTable::Bundle(name);
        for (const QString& key : RequiredKeys) {
            const QString text = table.Text(key);
            EXPECT_FALSE(text.isEmpty()) << name.toStdString() << " " << key.toStdString();
            const qsizetype percents = text.count(u'%');
            const bool isCountFormat = key == CountFormatKey;
            // Together with the check for "%1" below, a total of one percent sign proves that the
            // placeholder is the only one.
            EXPECT_EQ(percents, isCountFormat ? 1 : 0) << name.toStdString() << " " << key.toStdString();
            if (isCountFormat) {
                EXPECT_EQ(text.count(QStringLiteral("%1")), 1) << name.toStdString();
            }
        }
        // Fills in 0 as a caller would: the digit must appear and no percent sign may be left
        // over.
        const QString sheet = table.Text(CountFormatKey).arg(0);
        EXPECT_TRUE(sheet.contains(u'0')) << name.toStdString();
        EXPECT_FALSE(sheet.contains(u'%')) << name.toStdString();
    }
}

TEST(StringTables, AddressesPointAtTheProductSite) {
    for (const QString& name : TableNames) {
        for (const QString& key : AddressKeys) {
            // StrictMode rejects a malformed address, where the default tolerant mode would try to
            // repair it.
            const QUrl url(StringTable::Bundle(name).Text(key), QUrl::StrictMode);
            EXPECT_TRUE(url.isValid()) << name.toStdString() << " " << key.toStdString();
            EXPECT_EQ(url.scheme(), QStringLiteral("https"));
            EXPECT_EQ(url.host(), QStringLiteral("ormilo.example"));
        }
    }
}

TEST(StringTables, ChineseTableIsChineseAndEnglishTableIsNot) {
    for (const QString& key : RequiredKeys) {
        // Addresses have no Han characters in either table, so they would fail the Chinese check.
        if (AddressKeys.contains(key)) continue;
        EXPECT_TRUE(HasHanCharacter(StringTable::Bundle("CN").Text(key))) << key.toStdString();
        EXPECT_FALSE(HasHanCharacter(StringTable::Bundle("GB").Text(key))) << key.toStdString();
    }
}

TEST(StringTables, MissingKeyOrTableShowsTheKey) {
    EXPECT_EQ(StringTable::Bundle("GB").Text("NoSuchKey"), QStringLiteral("NoSuchKey"));
    // An unknown table behaves like an empty one, so the key comes back even though the real
    // tables have a text for it.
    EXPECT_EQ(StringTable::Bundle("XX").Text("Stoping"), QStringLiteral("Stoping"));
    EXPECT_EQ(StringTable::Bundle("cn").Text("OK"), QStringLiteral("OK"));  // names are case-sensitive

    QTemporaryDir dir;
    const QString path = dir.filePath("GB.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Three special cases in one small table: a text equal to its key, a text that is present but
    // empty, and a value that is not a text.
    file.write(R"({"OK": "OK", "Empty": "", "Number": 3})");
    file.close();
    const StringTable partial = StringTable::Load(path);
    EXPECT_EQ(partial.Text("Stoping"), QStringLiteral("Stoping"));
    // A key can itself be Chinese wording, so the fallback still reads as a label when dots are
    // appended to it.
    EXPECT_EQ(partial.Text("转换中") + "..", QStringLiteral("转换中.."));
    EXPECT_EQ(partial.Text(CountFormatKey), CountFormatKey);
    // An empty text that is present is returned as it is; the fallback applies to an absent key
    // or, as with Number, a value of another type.
    EXPECT_EQ(partial.Text("Empty"), QString());
    EXPECT_EQ(partial.Text("Number"), QStringLiteral("Number"));
    EXPECT_EQ(StringTable::Load(dir.filePath("none.json")).Text("OK"), QStringLiteral("OK"));
}

// LocalizedText follows the process's settings store; its settings live in a private folder here.
class LocalizedTextTest : public testing::Test {
  protected:
    // Runs once before the tests of this fixture. The variable has to be set before the shared
    // store is first used, or the tests would read and change the user's real settings.
    static void SetUpTestSuite() {
        configHome_ = new QTemporaryDir;
        qputenv("XDG_CONFIG_HOME", configHome_->path().toLocal8Bit());
        // Confirms that Qt took the redirection; a failure here means the settings path still lies
        // outside the private folder.
        ASSERT_TRUE(QSettings("Ormilo", "Ormilo").fileName().startsWith(configHome_->path()));
    }
    // Deleting the QTemporaryDir object also removes the folder with the settings written in it.
    static void TearDownTestSuite() { delete configHome_; }

    // Static because the suite-level functions have no fixture object, while gtest creates a new
    // one for each test.
    static QTemporaryDir* configHome_;
};
QTemporaryDir* LocalizedTextTest::configHome_ = nullptr;

TEST_F(LocalizedTextTest, ReadsTheTableOfTheCurrentLanguage) {
    NSUserInfo& store = NSUserInfo::shareInstance();
    // Both calls must answer the same object, since setLanguage on one reference has to be seen by
    // LocalizedText.
    EXPECT_EQ(&store, &NSUserInfo::shareInstance());
    struct Case {
        qint64 language;
        const char* table;
    };
    // The language changes on one living store, and 1 comes up a second time to show that the
    // Chinese table returns after the English one. Only 1 selects CN, so 7 and -1 read GB.
    for (const Case c : {Case{1, "CN"}, Case{0, "GB"}, Case{7, "GB"}, Case{1, "CN"}, Case{-1, "GB"}}) {
        store.setLanguage(c.language);
        for (const QString& key : RequiredKeys) {
            EXPECT_EQ(LocalizedText(key), StringTable::Bundle(c.table).Text(key)) << c.language;
        }
        EXPECT_EQ(LocalizedText("NoSuchKey"), QStringLiteral("NoSuchKey"));
    }
}

}  // namespace
