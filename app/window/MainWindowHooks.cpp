/*
 * Fills the hooks with functions that look up the ViewController when called, not now; while there
 * is none, closing is allowed and a refresh does nothing.
 */
#include "window/MainWindowHooks.h"

#include "window/ViewController.h"

void ConnectMainWindow(WindowHooks& hooks) {
    hooks.makeMainContent = [](QWidget* parent) -> QWidget* { return new ViewController(parent); };
    hooks.requestClose = [] {
        ViewController* controller = ViewController::shareInstance();
        return !controller || controller->RequestClose();
    };
    hooks.refreshMainWindow = [] {
        if (ViewController* controller = ViewController::shareInstance()) controller->RefreshUI();
    };
}
