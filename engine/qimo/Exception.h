// The one exception type of the Qimo library: the file or text concerned and a fixed upper-case message.
#pragma once

#include <string>

namespace Qimo {

inline constexpr const char* kCanNotOpenFile = "CAN NOT OPEN FILE";
inline constexpr const char* kCanNotGetFileSize = "CAN NOT GET FILE SIZE";
inline constexpr const char* kCanNotReadFile = "CAN NOT READ FILE";
inline constexpr const char* kStreamFailed = "std::stringstream::fail()==true";
inline constexpr const char* kCanNotConvertText = "CAN NOT CONVERT TEXT";

class Exception {
  public:
    // Used by the file functions: the path concerned and one of the messages above.
    Exception(std::string subject, std::string message);
    // Used by the number conversions: the text becomes the subject, the code (decimal) the message.
    Exception(std::string text, const int& code);
    virtual ~Exception() = default;

    std::string subject;
    std::string message;
};

}  // namespace Qimo
