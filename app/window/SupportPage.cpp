/*
 * Picks the support address by the language stored at the time of the call and hands it to the
 * desktop.
 */
#include "window/SupportPage.h"

#include <QDesktopServices>

#include "core/Configuration.h"
#include "core/LocalizedText.h"
#include "core/NSUserInfo.h"

namespace {
constexpr char kProductNumber[] = "22";
constexpr qint64 kChinese = 1;
}  // namespace

QUrl SupportPageAddress() {
    // The configured text serves as a pattern: arg puts 22 in place of its lowest-numbered marker.
    if (NSUserInfo::shareInstance().Language() == kChinese)
        return QUrl(Configuration::Bundle()
                        .Text(QString::fromLatin1(ConfigurationKey::ChineseSupportPage))
                        .arg(QString::fromLatin1(kProductNumber)));
    return QUrl(LocalizedText(QStringLiteral("ServiceURL")));
}

void ServiceBtEvent() { QDesktopServices::openUrl(SupportPageAddress()); }
