#pragma once
#include "engine/core/Upward.h"
