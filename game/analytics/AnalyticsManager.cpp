#include "game/analytics/AnalyticsManager.h"
