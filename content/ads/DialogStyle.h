#pragma once
// The look shared by the ad dialogs, the cross promotion and the rate dialogs: the palette, and
// the ladder of canvas sort orders that keeps them above the game's UI (and one another) and
// below the ads SDK's own overlay.
#include "content/kit/Palette.h"
#include "engine/core/Math.h"

namespace content::dialog {

inline constexpr eng::Color kWhite = palette::kWhite;
inline constexpr eng::Color kInk = palette::kInk;
inline constexpr eng::Color kMuted = palette::kMuted;
inline constexpr eng::Color kGo{0.18f, 0.74f, 0.36f, 1};
inline constexpr eng::Color kGold = palette::kGold;

// The counter panels and the reward confirmation.
inline constexpr int kDialogSortOrder = 400;
// A cross promotion may stand in for a missing ad, and a rate prompt may follow: both above.
inline constexpr int kPromotionSortOrder = 500;
inline constexpr int kRateSortOrder = 510;
inline constexpr int kLoadingSortOrder = 600;
inline constexpr int kNoticeSortOrder = 620;

}  // namespace content::dialog
