// The application's configuration: the compiled-in resource ":/Configuration.json", a flat object of texts.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The keys of the configuration.
namespace ConfigurationKey {
inline constexpr char Partner[] = "Partner";    // channel code used when the settings hold none
inline constexpr char Language[] = "Language";  // interface language number as decimal text
inline constexpr char UsageHostChinese[] = "UsageHostChinese";  // usage-server host for the Chinese interface
inline constexpr char UsageHost[] = "UsageHost";                // usage-server host for every other language
inline constexpr char ReportKey[] = "ReportKey";                // 16-byte usage-report key, hexadecimal text
inline constexpr char ReportIv[] = "ReportIv";  // 16-byte IV of the buffer cipher, hexadecimal text
// Chinese support-page address; "%1" stands for the product number (fill it with QString::arg).
inline constexpr char ChineseSupportPage[] = "ChineseSupportPage";
}  // namespace ConfigurationKey

class Configuration {
  public:
    static constexpr char BundlePath[] = ":/Configuration.json";

    // The compiled-in configuration, read once.
    static const Configuration& Bundle();
    // The configuration in the JSON file at path; a missing file gives an empty configuration.
    static Configuration Load(const QString& path);

    // The text under key; empty when the key is absent.
    QString Text(const QString& key) const;
    // The bytes written as hexadecimal text under key; empty when absent or not whole hexadecimal bytes.
    QByteArray HexBytes(const QString& key) const;

  private:
    explicit Configuration(QHash<QString, QString> texts);

    QHash<QString, QString> texts_;
};
