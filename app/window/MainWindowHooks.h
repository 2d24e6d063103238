// The main window's content as the program's shell takes it: the ViewController, its run-aware close and
// its texts after a language change.
#pragma once

#include "window/WindowHooks.h"

void ConnectMainWindow(WindowHooks& hooks);
