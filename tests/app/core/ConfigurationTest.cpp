/*
 * Tests the settings reader in two ways: against the configuration bundled with the application,
 * whose values must have a usable form, and against small JSON files written into a temporary
 * folder. The second group fixes the lenient contract that a missing file, a missing key or a
 * value of the wrong kind gives an empty result.
 */
#include "core/Configuration.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(Configuration, BundleHoldsEverySetting) {
    const Configuration& configuration = Configuration::Bundle();
    EXPECT_FALSE(configuration.Text(ConfigurationKey::Partner).isEmpty());
    EXPECT_FALSE(configuration.Text(ConfigurationKey::Language).isEmpty());
    for (const char* host : {ConfigurationKey::UsageHostChinese, ConfigurationKey::UsageHost}) {
        const QString text = configuration.Text(host);
        EXPECT_TRUE(text.endsWith(QStringLiteral(".ormilo.example"))) << host;
        // The whole text must come back as the URL's host, so a port, a path or an upper-case
        // letter in the setting fails here.
        EXPECT_EQ(QUrl(QStringLiteral("http://") + text).host(), text) << "a plain host name: " << host;
    }
    // Sixteen bytes mean 32 hexadecimal digits in the file; a malformed value would come back
    // empty.
    EXPECT_EQ(configuration.HexBytes(ConfigurationKey::ReportKey).size(), 16);
    EXPECT_EQ(configuration.HexBytes(ConfigurationKey::ReportIv).size(), 16);
}

TEST(Configuration, ChineseSupportPageTakesTheProductNumber) {
    // arg replaces the placeholder in the stored address, and the query must then consist of the
    // product number alone.
    const QString page = Configuration::Bundle().Text(ConfigurationKey::ChineseSupportPage).arg(22);
    const QUrl url(page);
    EXPECT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_TRUE(url.host().endsWith(QStringLiteral("ormilo.example")));
    EXPECT_EQ(url.query(), QStringLiteral("product_id=22"));
}

TEST(Configuration, ReadsOnlyTextsAndWholeHexadecimalBytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // N is a number instead of a text, Odd has three digits and so no whole number of bytes, and
    // Bad has no hexadecimal digits.
    file.write(R"({"A": "x", "N": 7, "K": "00ff10", "Odd": "abc", "Bad": "zz", "Upper": "0AFF"})");
    file.close();
    const Configuration configuration = Configuration::Load(path);
    EXPECT_EQ(configuration.Text(QStringLiteral("A")), QStringLiteral("x"));
    EXPECT_TRUE(configuration.Text(QStringLiteral("N")).isEmpty());
    EXPECT_TRUE(configuration.Text(QStringLiteral("Missing")).isEmpty());
    EXPECT_EQ(configuration.HexBytes(QStringLiteral("K")), QByteArray::fromHex("00ff10"));
    EXPECT_EQ(configuration.HexBytes(QStringLiteral("Upper")), QByteArray::fromHex("0aff"));
    EXPECT_TRUE(configuration.HexBytes(QStringLiteral("Odd")).isEmpty());
    EXPECT_TRUE(configuration.HexBytes(QStringLiteral("Bad")).isEmpty());
}

TEST(Configuration, MissingOrMalformedFileIsEmpty) {
    QTemporaryDir dir;
    const QString malformed = dir.filePath(QStringLiteral("bad.json"));
    QFile file(malformed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The array is cut off after its comma, so the JSON parser must reject it.
    file.write("[\"Partner\", ");
    file.close();
    for (const QString& path : {dir.filePath(QStringLiteral("none.json")), malformed}) {
        EXPECT_TRUE(Configuration::Load(path).Text(ConfigurationKey::Partner).isEmpty());
    }
}

}  // namespace
