#pragma once
// The palette the main menu and the gameplay HUD share: text, accents and the cards their panels
// and dialogs stand on. Screens that want a shade of their own define it next to their use.
#include "engine/core/Math.h"

namespace content::palette {

inline constexpr eng::Color kWhite{1, 1, 1, 1};
inline constexpr eng::Color kInk{0.93f, 0.95f, 1, 1};
inline constexpr eng::Color kMuted{0.72f, 0.77f, 0.88f, 1};
inline constexpr eng::Color kGold{1, 0.78f, 0.16f, 1};
inline constexpr eng::Color kBlue{0.22f, 0.5f, 0.92f, 1};
inline constexpr eng::Color kPurple{0.55f, 0.36f, 0.9f, 1};
inline constexpr eng::Color kRed{0.85f, 0.3f, 0.26f, 1};
inline constexpr eng::Color kSlate{0.33f, 0.37f, 0.46f, 1};
inline constexpr eng::Color kCard{0.07f, 0.09f, 0.15f, 0.96f};
inline constexpr eng::Color kCardEdge{0.22f, 0.27f, 0.4f, 1};
inline constexpr eng::Color kPill{0.05f, 0.06f, 0.1f, 0.78f};

}  // namespace content::palette
