// The compiled-in images, found by name ("ToBt", "HeadLogo", ...) as ":/images/<name>"; a null pixmap when
// there is no image of that name. The application icon is ":/images/ormilo".
#pragma once

#include <QPixmap>
#include <QString>

QPixmap BundleImage(const QString& name);
