#include "widgets/ColorHex.h"

namespace {

// Reads the leading hexadecimal digits of the piece; 0 when it does not begin with one.
int LeadingHex(QStringView piece) {
    int value = 0;
    for (QChar c : piece) {
        const int digit = QStringView(u"0123456789ABCDEF").indexOf(c);
        if (digit < 0) break;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

QColor ColorHex(const QString& text) {
    const QString digits = text.trimmed().toUpper();
    if (digits.size() != 6) return QColor(Qt::white);
    const QStringView view(digits);
    return QColor::fromRgbF(LeadingHex(view.sliced(0, 2)) / 255.0f, LeadingHex(view.sliced(2, 2)) / 255.0f,
                            LeadingHex(view.sliced(4, 2)) / 255.0f, 1.0f);
}
