#include "window/SupportPage.h"

#include <QDesktopServices>

#include "core/Configuration.h"
#include "core/LocalizedText.h"
#include "core/NSUserInfo.h"

namespace {
constexpr char kProductNumber[] = "22";
}  // namespace

QUrl SupportPageAddress() {
    if (NSUserInfo::shareInstance().Language() == LanguageNumber::Chinese)
        return QUrl(Configuration::Bundle()
                        .Text(QString::fromLatin1(ConfigurationKey::ChineseSupportPage))
                        .arg(QString::fromLatin1(kProductNumber)));
    return QUrl(LocalizedText(QStringLiteral("ServiceURL")));
}

void ServiceBtEvent() { QDesktopServices::openUrl(SupportPageAddress()); }
