/*
 * Turns an image name into its resource path and loads it.
 */
#include "widgets/BundleImage.h"

QPixmap BundleImage(const QString& name) { return QPixmap(QStringLiteral(":/images/") + name); }
