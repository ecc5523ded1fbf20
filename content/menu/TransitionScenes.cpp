/*
 * Builds the loading screen and the logo screen entirely in code. Registration hands Scenes one
 * builder function per scene name; a builder makes the camera first, then the objects that carry
 * the game's components, then the canvas with its panels and labels. The loading artwork is a
 * separate public function that takes its duration as a parameter, and it ends up in a LoadingBar
 * holding pointers to the fill and the two labels it drives.
 */
#include "content/menu/TransitionScenes.h"

#include <array>
#include <string>

#include "content/menu/LoadingBar.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiBuild.h"
#include "game/gameplay/Quit.h"
#include "game/menu/SplashLogoScenee.h"
#include "game/menu/loadingHandler.h"
#include "game/state/SceneNames.h"

namespace content {
namespace {

using eng::Color;
using eng::ui::Place;

constexpr Color kNight{0.04f, 0.06f, 0.11f, 1};
constexpr Color kBand{0.09f, 0.12f, 0.2f, 1};
constexpr Color kOrange{0.96f, 0.55f, 0.12f, 1};
constexpr Color kGold{1, 0.8f, 0.2f, 1};
constexpr Color kInk{0.93f, 0.95f, 1, 1};
constexpr Color kMuted{0.62f, 0.68f, 0.8f, 1};
constexpr Color kShadow{0, 0, 0, 0.55f};
constexpr Color kTrack{0.13f, 0.16f, 0.26f, 1};

// The count is written out: a seventh tip needs 7 here. With a count larger than the list, the
// spare entries would be null pointers, which must not reach the std::string parameter of label().
constexpr std::array<const char*, 6> kTips = {
    "TIP: Transform into a car to outrun the traffic.",
    "TIP: Every level you win pays 1000 coins.",
    "TIP: Watch a video to double a level's reward.",
    "TIP: New robots wait in the garage - save up your coins.",
    "TIP: Kicks and punches stun enemies before you shoot.",
    "TIP: Follow the arrow on the minimap to find your goal.",
};

eng::UiText* label(eng::ui::Parent parent, const std::string& name, const Place& where,
                   const std::string& text, float size, Color colour, bool bold = false) {
  eng::UiText* t = eng::ui::makeText(parent, name, where, text, size, colour);
  t->bold = bold;
  return t;
}

// A title with a soft drop shadow behind it.
void shadowedTitle(eng::ui::Parent parent, const std::string& name, const Place& where,
                   const std::string& text, float size, Color colour) {
  // Only the position differs from the title's: with the title at (0, 80) the shadow sits at (5,
  // 86). The shadow is created first and the title after it, to lie on top.
  Place shadow = where;
  shadow.position = {where.position.x + 5, where.position.y + 6};
  label(parent, name + "Shadow", shadow, text, size, kShadow, true);
  label(parent, name, where, text, size, colour, true);
}

// Both builders pass the same colour as their full-screen panel, so the camera's clear colour and
// the artwork match.
void camera(Color background) {
  eng::SceneObject* cameraObject = eng::SceneObject::create("Main Camera");
  cameraObject->tag = eng::Camera::kMainTag;
  cameraObject->addComponent<eng::Camera>()->backgroundColor = background;
}

void buildSplash() {
  camera(kNight);
  eng::SceneObject::create("loadingHandler")->addComponent<gb::loadingHandler>();
  // The bar runs on the handler's own constant, so changing the wait there changes the bar's
  // duration too.
  buildLoadingArt(gb::loadingHandler::kWaitSeconds);
}

void buildLogo() {
  camera({0.02f, 0.02f, 0.03f, 1});
  eng::SceneObject::create("SplashLogoScenee")->addComponent<gb::SplashLogoScenee>();
  // The device's back key on the logo screen closes the app at once, as on the phones it was made for.
  eng::SceneObject::create("Quit")->addComponent<gb::Quit>();
  eng::UiCanvas* canvas = eng::ui::makeCanvas("Canvas");
  eng::UiImage* screen = eng::ui::makePanel(canvas, "LogoScreen", Place::fill(), {0.02f, 0.02f, 0.03f, 1});

  // The studio's mark: an orange rounded tile with a dark inset and a white "T" of two bars.
  eng::UiImage* tile = eng::ui::makePanel(screen, "Emblem", Place::center({190, 190}, {-250, -20}), kOrange);
  tile->sprite = "rounded";
  // A margin of 14 on each side of the 190 tile leaves an inset 162 square.
  eng::UiImage* inset = eng::ui::makePanel(tile, "Inset", Place::fill(14), {0.08f, 0.05f, 0.03f, 1});
  inset->sprite = "rounded";
  eng::ui::makePanel(inset, "Bar", Place::at({0.5f, 0}, {0, 30}, {110, 26}), kInk)->sprite = "rounded";
  // Starts at 50 while the bar above ends at 30 + 26 = 56, so the two overlap by 6 and read as one
  // letter.
  eng::ui::makePanel(inset, "Stem", Place::at({0.5f, 0}, {0, 50}, {28, 82}), kInk)->sprite = "rounded";
  eng::ui::makePanel(inset, "Spark", Place::at({1, 1}, {-18, -18}, {22, 22}), kOrange)->sprite = "rounded";

  // Centred at 130 and 460 wide, the box begins at -100, clear of the emblem's right edge at -250
  // + 95 = -155. Left alignment makes the text start there whatever its length.
  label(screen, "StudioName", Place::center({460, 110}, {130, -45}), "TESSIK", 104, kInk, true)->hAlign =
      eng::UiHAlign::Left;
  label(screen, "StudioLine", Place::center({460, 40}, {134, 38}), "G  A  M  E  S", 34, kOrange, true)
      ->hAlign = eng::UiHAlign::Left;
  eng::ui::makePanel(screen, "Rule", Place::center({420, 3}, {110, 72}), {0.3f, 0.32f, 0.38f, 1});
  label(screen, "Presents", Place::at({0.5f, 1}, {0, -70}, {800, 40}),
        "presents a robot that turns into a car", 24, kMuted);
}

}  // namespace

// Makes neither a camera nor anything that leaves the screen; the caller supplies both, as
// buildSplash does.
void buildLoadingArt(float seconds) {
  eng::UiCanvas* canvas = eng::ui::makeCanvas("Canvas");
  eng::UiImage* screen = eng::ui::makePanel(canvas, "LoadingScreen", Place::fill(), kNight);

  // Two broad bands and a thin orange stripe give the backdrop some depth.
  // The bottom band leaves the lower left corner to the native ad the transition shows there
  // (its frame is about 210 units wide).
  constexpr float kNativeAdRoom = 226;
  eng::ui::makePanel(screen, "BandTop", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 250}}, kBand);
  eng::ui::makePanel(screen, "Stripe", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 250}, {0, 8}}, kOrange);
  // Anchored to both sides, so the width is an offset from the parent's: on a 1920 wide canvas the
  // band starts at 226 and is 1920 - 226 = 1694 wide, ending flush with the right edge.
  eng::ui::makePanel(screen, "BandBottom",
                     {{0, 1}, {1, 1}, {0, 1}, {kNativeAdRoom, 0}, {-kNativeAdRoom, 110}}, kBand);

  shadowedTitle(screen, "Title", Place::at({0.5f, 0}, {0, 80}, {1000, 130}), "GEARBOLT", 120, kGold);
  label(screen, "Subtitle", Place::at({0.5f, 0}, {0, 195}, {900, 40}), "TRANSFORM  -  DRIVE  -  FIGHT", 28,
        kInk, true);

  // The hero's head as the screen's emblem.
  eng::UiImage* head = eng::ui::makePanel(screen, "HeroHead", Place::center({190, 120}, {0, 12}), kOrange);
  head->sprite = "rounded";
  eng::ui::makePanel(head, "Visor", Place::center({150, 44}, {0, -6}), {0.06f, 0.08f, 0.14f, 1})->sprite =
      "rounded";
  for (float x : {-36.0f, 36.0f})
    eng::ui::makePanel(head, "Eye", Place::center({30, 18}, {x, -6}), {0.35f, 0.9f, 1, 1})->sprite =
        "rounded";
  eng::ui::makePanel(head, "Grille", Place::at({0.5f, 1}, {0, -14}, {70, 10}), {0.55f, 0.3f, 0.05f, 1})
      ->sprite = "rounded";
  // The ears and antenna are children of the screen, not of the head, so moving the head means
  // moving them too. Each ear's inner edge is at 104 - 9 = 95, exactly half the head's width of
  // 190.
  eng::ui::makePanel(screen, "EarL", Place::center({18, 60}, {-104, 12}), kGold)->sprite = "rounded";
  eng::ui::makePanel(screen, "EarR", Place::center({18, 60}, {104, 12}), kGold)->sprite = "rounded";
  eng::ui::makePanel(screen, "Antenna", Place::center({8, 34}, {0, -64}), kGold);
  eng::ui::makePanel(screen, "AntennaTip", Place::center({22, 22}, {0, -84}), kOrange)->sprite = "rounded";

  // The progress bar: caption with walking dots on the left, the share done on the right.
  constexpr float kBarWidth = 820;
  auto* bar = eng::SceneObject::create("LoadingBar", &screen->gameObject())->addComponent<LoadingBar>();
  // The extra 12 gives the fill a margin of 6 at either end when it reaches its full 820; the
  // height leaves the same margin, (34 - 22) / 2 = 6.
  eng::ui::place(bar->gameObject(), Place::at({0.5f, 1}, {0, -170}, {kBarWidth + 12, 34}));
  eng::UiImage* track = eng::ui::makePanel(&bar->gameObject(), "Track", Place::fill(), kTrack);
  track->sprite = "rounded";
  // Starts with zero width, matching the "0%" label; the bar component receives its rect and full
  // width below.
  eng::UiImage* fill = eng::ui::makePanel(track, "Fill", Place::at({0, 0.5f}, {6, 0}, {0, 22}), kOrange);
  fill->sprite = "rounded";
  bar->fill = fill->gameObject().getComponent<eng::UiRect>();
  bar->fullWidth = kBarWidth;
  bar->seconds = seconds;
  // Half the label's own width is added to the bar's left end: -410 + 130 = -280, so a 260 wide
  // box begins at -410. The percent label mirrors this on the right, 410 - 70 = 340.
  bar->caption = label(screen, "LoadingText", Place::at({0.5f, 1}, {-kBarWidth / 2 + 130, -215}, {260, 40}),
                       "LOADING", 28, kInk, true);
  bar->caption->hAlign = eng::UiHAlign::Left;
  bar->percent = label(screen, "Percent", Place::at({0.5f, 1}, {kBarWidth / 2 - 70, -215}, {140, 40}), "0%",
                       28, kGold, true);
  bar->percent->hAlign = eng::UiHAlign::Right;

  // Begins 20 past the ad's room and stops 20 short of the right edge, hence the 40 in the width;
  // -55 is the middle of the 110 high bottom band.
  label(screen, "Tip", {{0, 1}, {1, 1}, {0, 0.5f}, {kNativeAdRoom + 20, -55}, {-kNativeAdRoom - 40, 40}},
        kTips[eng::Random::range(0, static_cast<int>(kTips.size()))], 26, kMuted);
}

// Nothing is built here, only the functions are stored under their names. Note that the transition
// scene uses buildSplash, while the logo scene, which carries SplashLogoScenee, uses buildLogo.
void registerTransitionScenes(eng::Runtime& runtime) {
  eng::Scenes::registerScene(gb::scenes::kTransition, buildSplash);
  eng::Scenes::registerScene(gb::scenes::kLogo, buildLogo);
}

}  // namespace content
