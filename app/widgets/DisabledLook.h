// How a control that draws in colours of its own (a title colour, a fill) shows that it is disabled: faded,
// in the light and the dark palette alike, and as before once it is enabled again.
#pragma once

class QPainter;
class QWidget;

// Fades everything the painter draws from now on while the widget is disabled; nothing otherwise.
void FadeWhenDisabled(QPainter& painter, const QWidget& widget);
