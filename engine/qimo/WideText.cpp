#include "qimo/WideText.h"

#include <clocale>
#include <cstdlib>
#include <vector>

#include "qimo/Exception.h"

namespace Qimo {
namespace {

constexpr const char* kConversionLocale = "chs";
constexpr size_t kConversionFailed = static_cast<size_t>(-1);

// Sets every category of the process locale to "chs" and restores the previous locale when it ends.
// Where no such locale exists the switch does nothing and the current locale stays in force.
class ScopedLocale {
  public:
    ScopedLocale() : previous_(std::setlocale(LC_ALL, nullptr)) { std::setlocale(LC_ALL, kConversionLocale); }
    ~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

  private:
    std::string previous_;
};

}  // namespace

std::wstring ToWide(const std::string& text) {
    ScopedLocale locale;
    // Every wide character takes at least one byte, so length + 1 always has room for the result and its NUL.
    std::vector<wchar_t> buffer(text.size() + 1);
    if (std::mbstowcs(buffer.data(), text.c_str(), buffer.size()) == kConversionFailed)
        throw Exception(text, kCanNotConvertText);
    return buffer.data();
}

std::string ToNarrow(const std::wstring& text) {
    ScopedLocale locale;
    // A wide character can need several bytes: measure first so that nothing is cut off.
    const size_t length = std::wcstombs(nullptr, text.c_str(), 0);
    if (length == kConversionFailed) throw Exception("Qimo::ToNarrow", kCanNotConvertText);
    std::vector<char> buffer(length + 1);
    std::wcstombs(buffer.data(), text.c_str(), buffer.size());
    return buffer.data();
}

}  // namespace Qimo
