#pragma once
#include <SDL.h>
#include "engine/window/Window.h"
