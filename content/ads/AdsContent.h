#pragma once
// The advertising package's own content: the cross-promotion dialog and its cards, and the two
// rate dialogs.
#include <vector>

#include "game/ads/CrossPromoCreater.h"

namespace eng {
class Runtime;
}

namespace content {

// The rate dialogs' prefabs (nothing in the game creates them; a scene or a subscriber of the
// review event may).
inline constexpr const char* kStarRateDialog = "Rate Prompts/StarRateDialog";
inline constexpr const char* kNoticeRateDialog = "Rate Prompts/NoticeRateDialog";

// The prefab "Cross Promotions/Prefabs/TessikCrossPromotions" (a full-screen canvas of its own
// above the game's UI, holding the card of a CrossPromotionDialog), three cards of the
// developer's games under "Cross Promotions/Cards/<title>", and the list of their names under
// "Cross Promotions/Cards".
void registerCrossPromotionContent(eng::Runtime& runtime);
// The prefabs kStarRateDialog (a NativeAndroidRateDialogListener with five stars named "0".."4")
// and kNoticeRateDialog (an IOSRateMenuSupportManager).
void registerRatePromptContent(eng::Runtime& runtime);

// The registered cards in their folder's order, for the cross-promotion manager's list; empty
// before registerCrossPromotionContent.
std::vector<gb::CrossPromoCard> crossPromotionCards(eng::Runtime& runtime);

}  // namespace content
