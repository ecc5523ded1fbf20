#pragma once
#include "game/menu/Menu.h"  // an engine header reaching up into the game
