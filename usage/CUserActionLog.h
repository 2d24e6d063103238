// One queued usage event of the event report.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

class CUserActionLog {
  public:
    static constexpr uint32_t kModeWithoutValue = 1;
    static constexpr uint32_t kModeWithValue = 2;

    CUserActionLog(std::string code, std::string value, uint32_t times, uint32_t mode)
        : m_strCode(std::move(code)), m_strValue(std::move(value)), m_uTimes(times), m_uMode(mode) {}

    std::string m_strCode;   // sent as "Code"
    std::string m_strValue;  // sent as "Value", may be empty
    uint32_t m_uTimes;       // sent as "Times"
    uint32_t m_uMode;        // sent as "Mode"
};
