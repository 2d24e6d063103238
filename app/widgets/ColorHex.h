// A colour from six hexadecimal digits ("fc3d39"), white when the text is not six characters long.
#pragma once

#include <QColor>
#include <QString>

QColor ColorHex(const QString& text);
