#pragma once
// The ad unit ids of the simulated SDK's test configuration (content/config/ads.json), the one
// place they are spelled: the boot scene gives them to the ad manager, the raw ads demo requests
// them, and the tests configure the same units.
namespace content::ad_units {

inline constexpr const char* kAppId = "gearbolt-test~app";
inline constexpr const char* kBanner = "gearbolt-test/banner";
inline constexpr const char* kNativeBanner = "gearbolt-test/native-banner";
inline constexpr const char* kStatic = "gearbolt-test/static";
inline constexpr const char* kInterstitial = "gearbolt-test/interstitial";
inline constexpr const char* kRewarded = "gearbolt-test/rewarded";
inline constexpr const char* kRewardedInterstitial = "gearbolt-test/rewarded-interstitial";
inline constexpr const char* kAppOpen = "gearbolt-test/app-open";

}  // namespace content::ad_units
