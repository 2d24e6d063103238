#include "window/ByteText.h"

namespace {

// The quotient is taken in double precision and rounded to single precision before it is formatted.
QString Formatted(double value, const char* unit) {
    return QString::asprintf("%.02f %s", static_cast<double>(static_cast<float>(value)), unit);
}

}  // namespace

QString byte(std::uint64_t count) {
    const double n = static_cast<double>(count);
    if (count > 1000000000u) return Formatted(n / 1000000000.0, "GB");
    if (count > 1000000u) return Formatted(n / 1000000.0, "MB");
    if (count > 1000u) return Formatted(n / 1000.0, "KB");
    return Formatted(n, "byte");
}
