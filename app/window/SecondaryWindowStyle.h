// The look of the About and update windows: a fixed-size window with a close button only, movable by
// dragging its background.
#pragma once

#include <QWidget>

// Keeps the native decorations (a frameless window loses moving, shadows and Wayland support) but drops the
// minimise and maximise buttons, fixes the size from the interface file, and starts a system move when the
// left button is pressed on the background or on a view that leaves the press to it.
void StyleSecondaryWindow(QWidget& window);

// Shows the window above the others and gives it the keyboard.
void ShowInFront(QWidget& window);
