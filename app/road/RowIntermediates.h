// The intermediate JPEG files of one row in the cache folder. The engine writes them under fixed names that
// every row shares, so a file left by an earlier row could be read as this row's image: whatever lies at
// those names is removed before the engine writes, and every file it listed, with the unlisted depth image,
// is removed when the row is left, however the row ends.
#pragma once

#include <QString>

#include <string>
#include <vector>

class RowIntermediates {
  public:
    // Removes what lies at the intermediate names of basePath ("…/temp.hevc"): the path itself, its numbered
    // names ("…/temp-1.hevc", …) and its depth name ("…/temp-depth.hevc").
    explicit RowIntermediates(const QString& basePath);
    ~RowIntermediates();
    RowIntermediates(const RowIntermediates&) = delete;
    RowIntermediates& operator=(const RowIntermediates&) = delete;

    const QString& BasePath() const { return basePath_; }
    // The list that the engine fills with the paths it writes.
    std::vector<std::string>& Listed() { return listed_; }

  private:
    QString basePath_;
    std::vector<std::string> listed_;
};
