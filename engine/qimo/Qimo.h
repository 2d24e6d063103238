// The Qimo utility library: its exception, whole-file functions and string functions.
#pragma once

#include "qimo/Exception.h"
#include "qimo/NumberText.h"
#include "qimo/Strings.h"
#include "qimo/WholeFile.h"
#include "qimo/WideText.h"
