#include "window/AboutLayout.h"

namespace {
// Spaces that keep the text clear of its field's edges, and the rows' fixed measures.
constexpr float kTextPadding = 5;
constexpr float kRowHeight = 20;
constexpr float kLabelWidth = 65;
constexpr float kColumnOffset = 32;
}  // namespace

// Computed in single precision, so that the frames are those of the window on its first platform.
AboutFrames AboutLayout(QSizeF window, QSizeF logo, float nameWidth, float linkWidth) {
    const float width = static_cast<float>(window.width());
    const float height = static_cast<float>(window.height());
    const float logoWidth = static_cast<float>(logo.width());
    const float logoHeight = static_cast<float>(logo.height());
    AboutFrames frames;

    frames.LogoView = QRectF(0, height / 2 + 2, width, height / 2 + 2);
    const float band = static_cast<float>(frames.LogoView.height());
    const float nameBox = nameWidth + kTextPadding;
    const float x0 = (width - nameBox) / 2;
    frames.AppName = QRectF(x0 + logoWidth / 2, (band - kRowHeight) / 2, nameBox, kRowHeight);
    frames.AppLogo = QRectF(x0 - logoWidth / 2, (band - logoHeight) / 2, logoWidth, logoHeight);

    const float linkBox = linkWidth + kTextPadding;
    const float linkX = (width - linkBox) / 2;
    frames.Copyright = QRectF(0, 10, width, kRowHeight);
    const float belowRow = static_cast<float>(frames.Copyright.bottom());  // y + height: the row's top edge
    frames.WebsiteTitle = QRectF(linkX - kColumnOffset, belowRow + 16, kLabelWidth, kRowHeight);
    frames.Website = QRectF(linkX + kColumnOffset, belowRow + 17, linkBox, kRowHeight);
    const float versionY = static_cast<float>(frames.WebsiteTitle.bottom()) + 5;
    frames.VersionTitle = QRectF(frames.WebsiteTitle.x(), versionY, frames.WebsiteTitle.width(), kRowHeight);
    frames.Version = QRectF(frames.Website.x(), versionY, frames.Website.width(), kRowHeight);
    return frames;
}
