/*
 * Turns numbers into text; double and bool share one string stream helper and its default format,
 * while int goes through std::to_string and cannot raise the stream exception.
 */
#include "qimo/NumberText.h"

#include <sstream>

#include "qimo/Exception.h"

namespace Qimo {
namespace {

template <typename Value>
std::string StreamText(Value value) {
    std::stringstream stream;
    stream << value;
    if (stream.fail()) throw Exception(kStreamFailed, 0);
    return stream.str();
}

}  // namespace

std::string ToString(double value) { return StreamText(value); }

std::string ToString(bool value) { return StreamText(value); }

std::string ToString(int value) { return std::to_string(value); }

}  // namespace Qimo
