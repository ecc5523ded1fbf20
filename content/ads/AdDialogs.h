#pragma once
// The ad manager's dialogs: the two counter panels and the reward confirmation panel (objects
// under the manager, so they survive scene loads with it), and the prefabs the manager creates
// on demand: the loading screen "AdsLoadingUI" and the two notices.
namespace eng {
class Runtime;
}

namespace gb {
class AdController;
}

namespace content {

inline constexpr const char* kAdsLoadingUI = "AdsLoadingUI";
inline constexpr const char* kInternetNotAvailableDialog = "Ads Dialogs/internetNotAvailable";
inline constexpr const char* kRewardedAdNotAvailableDialog = "Ads Dialogs/rewardedAdNotAvailable";

// Builds the canvas "AdsCanvas" under the manager's object (above the game's UI, below the ads
// SDK's own overlay) with AdsCounterPanel (2 s, then ShowAdAfterTheCounter), RewardAdsCounter
// (3 s, then CheckWhichAdToShow) and RewardConfirmationPanel (the text RewardConfirmationText,
// empty until a caller writes it, and the buttons Confirm and Decline), ConsentPanel (the consent
// question with ConsentAccept and ConsentDecline), all inactive, and fills
// the manager's dialog fields, the two notice templates included (empty when
// registerAdDialogPrefabs has not run).
void buildAdDialogs(gb::AdController& ads);

// Registers kAdsLoadingUI, kInternetNotAvailableDialog and kRewardedAdNotAvailableDialog.
void registerAdDialogPrefabs(eng::Runtime& runtime);

}  // namespace content
