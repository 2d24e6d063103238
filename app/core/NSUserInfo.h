// The application's settings store: interface language, channel code, machine code and the flags that record
// which usage reports the server accepted. User settings live in QSettings (organisation and application
// "Ormilo"), all values as strings; defaults come from the compiled-in configuration.
#pragma once

#include "core/Configuration.h"
#include "platform/PrimaryEthernet.h"

#include <QDateTime>
#include <QSettings>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// Settings keys owned by the store.
namespace UserInfoKey {
inline constexpr char Partner[] = "Partner";
inline constexpr char Language[] = "Language_Key";
inline constexpr char UploadInstallation[] = "UploadInstallation_Key";
inline constexpr char UploadActive[] = "UploadActive_Key";
}  // namespace UserInfoKey

// The interface language numbers that the store holds, the menus set and the configuration may fix.
namespace LanguageNumber {
inline constexpr qint64 English = 0;
inline constexpr qint64 Chinese = 1;
}  // namespace LanguageNumber

class NSUserInfo {
  public:
    // Where a store reads from. The defaults are the user's own settings, the compiled-in configuration, the
    // machine's network interfaces and the local clock; tests point a store at files and a clock of their
    // own.
    struct Sources {
        QString settingsFile;  // an INI file; empty for the user's own settings
        QString configurationFile = QString::fromLatin1(Configuration::BundlePath);
        NetworkSources network;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    };

    // The one store of the process, made on the first call from the default sources.
    static NSUserInfo& shareInstance();

    explicit NSUserInfo(Sources sources);
    NSUserInfo(const NSUserInfo&) = delete;
    NSUserInfo& operator=(const NSUserInfo&) = delete;

    // LanguageNumber::Chinese is Simplified Chinese; every other number uses the English texts.
    qint64 Language() const;
    // Stores the language number and writes it under "Language_Key".
    void setLanguage(qint64 language);
    // The string table of the language: "CN" for Chinese, else "GB".
    QString LanguageStrings() const;
    QString Partner() const;
    QString MachineCode() const;

    bool isStatInstallation() const;
    void SaveStatInstallation();
    // True when today's local date ("yyyy/MM/dd") is the one stored by SaveStatActive.
    bool isStatActive() const;
    void SaveStatActive();

    // The primary Ethernet interface's address as six decimal bytes joined by ":"; "0:0:0:0:0:0" when none.
    QString macAddress() const;
    // 2 when the user's first preferred language is Traditional Chinese (zh_HK, zh_MO, zh_TW), else 0.
    int sysLanguage() const;

  private:
    QString StoredText(const char* key) const;
    void StoreText(const char* key, const QString& value);
    QString Today() const;

    Sources sources_;
    mutable std::mutex settingsMutex_;
    std::unique_ptr<QSettings> settings_;
    std::atomic<qint64> language_;
    QString partner_;
    QString machineCode_;
};
