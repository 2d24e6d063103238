// Measuring a text as the About window lays it out.
#pragma once

#include <QString>

// Width of text in the application font at fontSize points, laid out in lines of at most 360 points (so a
// longer text wraps and measures 360); 0 for no text.
float widthForStringFontSize(const QString& text, float fontSize);
