#include "game/gameplay/Reference.h"

// The marker has no behaviour; this unit keeps the one-header-one-source layout.
