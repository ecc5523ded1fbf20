#pragma once
#include "engine/core/Sideways.h"
