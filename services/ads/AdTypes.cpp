/*
 * Maps ad enum values to text and back, works out banner sizes in pixels and formats errors. The
 * name parsers compare against the name functions, so the two directions can't drift apart; for
 * unknown text they return false and leave out untouched. Nothing here keeps state: a size depends
 * only on the screen passed to that call.
 */
#include "services/ads/AdTypes.h"

#include <algorithm>
#include <cmath>

namespace services::ads {

const char* bannerKindName(BannerKind kind) {
  switch (kind) {
    case BannerKind::Standard:
      return "standard";
    case BannerKind::Adaptive:
      return "adaptive";
    case BannerKind::MediumRectangle:
      return "medium-rectangle";
  }
  return "standard";
}

bool bannerKindFromName(const std::string& name, BannerKind& out) {
  // A new kind must join this list as well as the switch in bannerKindName, or its name won't
  // parse.
  for (BannerKind k : {BannerKind::Standard, BannerKind::Adaptive, BannerKind::MediumRectangle})
    if (name == bannerKindName(k)) {
      out = k;
      return true;
    }
  if (name == "native") {
    out = BannerKind::MediumRectangle;
    return true;
  }
  return false;
}

BannerKind AdSize::kind() const {
  switch (type_) {
    case Type::AnchoredAdaptive:
      return BannerKind::Adaptive;
    case Type::MediumRectangle:
      return BannerKind::MediumRectangle;
    case Type::Standard:
    case Type::Smart:
      break;
  }
  return BannerKind::Standard;
}

// Works in density-independent units and converts to pixels last. A full-width adaptive banner on
// 1920 x 1080 at 320 dpi has density 2 and a screen of 960 x 540 units; 15% of 540 is 81, inside
// 50..90, so the result is 1920 x 162.
void AdSize::pixels(int screenW, int screenH, float dpi, int& outW, int& outH) const {
  const float density = dpi > 0 ? dpi / 160.0f : 1.0f;
  const float screenWUnits = static_cast<float>(screenW) / density;
  const float screenHUnits = static_cast<float>(screenH) / density;
  float w = static_cast<float>(width_), h = static_cast<float>(height_);
  switch (type_) {
    case Type::Standard:
    case Type::MediumRectangle:
      break;
    case Type::Smart:
      w = screenWUnits;
      h = screenHUnits <= 400 ? 32.0f : screenHUnits <= 720 ? 50.0f : 90.0f;
      break;
    case Type::AnchoredAdaptive:
      // kFullWidth is -1 and needs its own test: the min would pick it, and the width would end as
      // 0 pixels.
      w = width_ == kFullWidth ? screenWUnits : std::min(static_cast<float>(width_), screenWUnits);
      h = std::clamp(std::round(screenHUnits * 0.15f), 50.0f, 90.0f);
      break;
  }
  outW = std::max(0, static_cast<int>(std::lround(w * density)));
  outH = std::max(0, static_cast<int>(std::lround(h * density)));
}

std::string AdError::toString() const {
  return "Code: " + std::to_string(codeNumber()) + ", Message: " + message + ", Domain: " + domain;
}

const char* precisionName(PrecisionType precision) {
  switch (precision) {
    case PrecisionType::Unknown:
      return "Unknown";
    case PrecisionType::Estimated:
      return "Estimated";
    case PrecisionType::PublisherProvided:
      return "PublisherProvided";
    case PrecisionType::Precise:
      return "Precise";
  }
  return "Unknown";
}

bool precisionFromName(const std::string& name, PrecisionType& out) {
  for (PrecisionType p : {PrecisionType::Unknown, PrecisionType::Estimated, PrecisionType::PublisherProvided,
                          PrecisionType::Precise})
    if (name == precisionName(p)) {
      out = p;
      return true;
    }
  return false;
}

}  // namespace services::ads
