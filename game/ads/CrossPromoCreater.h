#pragma once
// CrossPromoCreater: one promoted game of the developer's own, a shared data record. Content
// registers each card under kCrossPromoCardsFolder + "/" + its name as a CrossPromoCard, and the list of
// those names under kCrossPromoCardsFolder itself (the resource registry has no folder listing). A card is
// shared by everyone holding it: the cross-promotion manager writes isRewarded each time it shows
// it.
#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdPicture.h"

namespace gb {

class CrossPromoCreater {
 public:
  AdPicture sprite_Icon;
  AdPicture sprite_Icon_IOS;  // not used by the card
  AdPicture sprite_BG;        // absent: the card uses sprite_Promo
  AdPicture sprite_Promo;     // also the picture widget's picture
  std::string game_Title;
  std::string game_Discription;
  std::string bundle_Id;   // package id, for the store page
  std::string ios_GameID;  // id on the other platform's store
  float ratings_Android = 0;
  float ratings_IOS = 0;
  // Whether the current showing is a rewarded offer.
  bool isRewarded = false;
};

// A card as held in lists and in the registry; none is an empty slot.
using CrossPromoCard = std::shared_ptr<CrossPromoCreater>;

// The record registered under kCrossPromoCardsFolder: the names of its cards, in order.
struct CrossPromoCardFolder {
  std::vector<std::string> names;
};

inline constexpr const char* kCrossPromoCardsFolder = "Cross Promotions/Cards";
inline constexpr const char* kCrossPromoPrefab = "Cross Promotions/Prefabs/TessikCrossPromotions";

}  // namespace gb
