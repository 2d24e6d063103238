// Whether a widget is drawn under the light appearance. Qt 6.4 has no colour scheme, so a light window
// background colour counts as light; newer Qt answers from the platform's scheme when it knows one.
#pragma once

class QWidget;

bool IsLightAppearance(const QWidget& widget);
