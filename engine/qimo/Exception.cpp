/*
 * Fills the exception's two public strings, moving the texts in and writing an int code as decimal
 * digits.
 */
#include "qimo/Exception.h"

#include <utility>

namespace Qimo {

Exception::Exception(std::string subject, std::string message)
    : subject(std::move(subject)), message(std::move(message)) {}

Exception::Exception(std::string text, const int& code)
    : subject(std::move(text)), message(std::to_string(code)) {}

}  // namespace Qimo
