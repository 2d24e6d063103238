// The support page that the main window's support button opens in the default browser.
#pragma once

#include <QUrl>

// For the stored language 1 the Chinese support page with the product number, else the localised
// "ServiceURL". The address is not checked: one that cannot be read opens nothing.
QUrl SupportPageAddress();

// Opens the support page of the stored language.
void ServiceBtEvent();
