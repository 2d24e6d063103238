// Keeps the driver's own report lines on the original standard output and error while everything else written
// to file descriptors 1 and 2 (the engine's and the libraries' diagnostics) goes to a log file or is dropped.
#pragma once

#include <QString>

#include <cstdio>
#include <optional>

class DiagnosticsRedirect {
  public:
    DiagnosticsRedirect() = default;
    ~DiagnosticsRedirect();
    DiagnosticsRedirect(const DiagnosticsRedirect&) = delete;
    DiagnosticsRedirect& operator=(const DiagnosticsRedirect&) = delete;

    // Sends descriptors 1 and 2 to logPath (appended, created when missing) or to /dev/null. False, with
    // nothing changed, when the log cannot be opened.
    bool Start(const std::optional<QString>& logPath);

    // The original standard output and error, for the report lines.
    FILE* Out() const { return out_ ? out_ : stdout; }
    FILE* Err() const { return err_ ? err_ : stderr; }

  private:
    FILE* out_ = nullptr;
    FILE* err_ = nullptr;
};
