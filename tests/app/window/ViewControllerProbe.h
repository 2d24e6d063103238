// What the tests reach inside the main window controller: the progress timer and the row in progress.
#pragma once

#include "window/ViewController.h"

class ViewControllerProbe {
  public:
    static void StartRow(ViewController& controller, const OrmiloRow& row) { controller.RowStarted(row); }
    static void TimerTick(ViewController& controller) { controller.UpdateStateTimerEvent(); }
    static bool TimerRunning(const ViewController& controller) {
        return controller.UpdateStateTimer_ != nullptr;
    }
};
