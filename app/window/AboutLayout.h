// Where the About window's views stand, computed from the window's size, the logo's size and the measured
// widths of the name and the link. Frames are in bottom-left-origin coordinates (y grows upwards) of their
// parent: the window for the rows, the logo band (LogoView) for the logo and the name.
#pragma once

#include <QRectF>
#include <QSizeF>

struct AboutFrames {
    QRectF LogoView;
    QRectF AppName;  // in LogoView
    QRectF AppLogo;  // in LogoView
    QRectF Copyright;
    QRectF WebsiteTitle;
    QRectF Website;
    QRectF VersionTitle;
    QRectF Version;
};

// nameWidth and linkWidth are the measured text widths; each view gets 5 points more.
AboutFrames AboutLayout(QSizeF window, QSizeF logo, float nameWidth, float linkWidth);
