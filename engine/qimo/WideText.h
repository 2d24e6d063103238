// Multibyte <-> wide conversion of the Qimo library, done under the locale "chs" where the system has it
// (otherwise under the process's current locale). The locale of the whole process is switched for the
// duration of one conversion.
#pragma once

#include <string>

namespace Qimo {

// Throw Qimo::Exception ("CAN NOT CONVERT TEXT"; the subject is the text for ToWide, "Qimo::ToNarrow"
// for ToNarrow) when the text has no representation in the locale.
std::wstring ToWide(const std::string& text);
std::string ToNarrow(const std::wstring& text);

}  // namespace Qimo
