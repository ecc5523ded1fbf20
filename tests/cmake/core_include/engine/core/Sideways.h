#pragma once
#include "engine/core/Clock.h"
#include "engine/prefs/Prefs.h"  // the core reaching sideways into a subsystem
