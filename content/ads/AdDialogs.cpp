/*
 * Builds the ad manager's dialogs from small styled helpers and connects them to the manager. Each
 * counter panel carries a gb::AdCountdown whose onFinished calls back into gb::AdController, while
 * the confirmation and consent panels call it from their buttons. The manager receives a pointer
 * to each panel, and all of these panels start inactive. The loading screen and the notices are
 * separate prefabs; registerAdDialogPrefabs has to run before buildAdDialogs for the notice
 * lookups to find them.
 */
#include "content/ads/AdDialogs.h"

#include <string>

#include "content/ads/DialogStyle.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiBuild.h"
#include "game/ads/AdController.h"
#include "game/ads/AdCountdown.h"
#include "game/ads/AdsLoadingScreen.h"

namespace content {
namespace {

using namespace dialog;
using eng::Color;
using eng::ui::Place;

constexpr Color kCard{0.07f, 0.09f, 0.15f, 0.97f};
constexpr Color kCardEdge{0.22f, 0.27f, 0.4f, 1};
// Black at 66% opacity: about a third of the picture below (1 - 0.66 = 0.34) still shows through.
constexpr Color kDim{0, 0, 0, 0.66f};
constexpr Color kDecline{0.5f, 0.53f, 0.6f, 1};
constexpr Color kAlert{0.9f, 0.3f, 0.26f, 1};

// Text centred both ways in its box. Callers pass an empty string where the text is written later,
// as for the count and the confirmation question.
eng::UiText* label(eng::ui::Parent parent, const std::string& name, const Place& where,
                   const std::string& text, float size, Color colour, bool bold = false) {
  eng::UiText* t = eng::ui::makeText(parent, name, where, text, size, colour, eng::UiHAlign::Center,
                                     eng::UiVAlign::Middle);
  t->bold = bold;
  return t;
}

// A rounded card with a thin lighter rim; returns the card's face.
eng::UiImage* card(eng::ui::Parent parent, const std::string& name, const Place& where) {
  // The rim is the full-size panel and the face a second one inset by 3 on each side, so a 600 x
  // 320 card has a 594 x 314 face. Callers parent their content to the returned face, so their
  // offsets are measured from it, not from the rim.
  eng::UiImage* rim = eng::ui::makePanel(parent, name, where, kCardEdge);
  rim->sprite = "rounded";
  eng::UiImage* face = eng::ui::makePanel(rim, "Face", Place::fill(3), kCard);
  face->sprite = "rounded";
  return face;
}

// A small rounded badge with a caption.
void badge(eng::ui::Parent parent, const Place& where, const std::string& text, Color fill) {
  // The caption takes the card's own dark colour, so a dark fill would leave it hard to read.
  eng::UiImage* pill = eng::ui::makePanel(parent, "Badge", where, fill);
  pill->sprite = "rounded";
  label(pill, "Caption", Place::fill(), text, 18, kCard, true);
}

eng::UiButton* button(eng::ui::Parent parent, const std::string& name, const Place& where,
                      const std::string& text, Color fill) {
  eng::UiButton* b = eng::ui::makeButton(parent, name, where, text, fill);
  b->gameObject().getComponent<eng::UiImage>()->sprite = "rounded";
  // The caption is looked up as a child named "Text"; a button without one just keeps its rounded
  // image.
  if (eng::SceneObject* caption = b->gameObject().findChild("Text")) {
    auto* t = caption->getComponent<eng::UiText>();
    t->color = kWhite;
    t->bold = true;
  }
  return b;
}

// A dimmed full-screen counter panel with its card: badge, title, line of text and the count.
eng::SceneObject* counterPanel(eng::UiCanvas* canvas, const std::string& name, const std::string& badgeText,
                               const std::string& title, const std::string& message, float seconds,
                               const std::string& caption) {
  // The returned object is the dimmed panel, not the card. It holds the countdown and is the
  // card's ancestor, so one setActive call covers the dimming, the card and the counting. The
  // caller still has to hook onFinished, or nothing follows the count.
  eng::UiImage* panel = eng::ui::makePanel(canvas, name, Place::fill(), kDim);
  eng::SceneObject& object = panel->gameObject();
  object.setActive(false);  // before the countdown is added, so nothing counts at build time
  eng::UiImage* face = card(panel, "Card", Place::center({600, 320}));
  badge(face, Place::at({0.5f, 0}, {0, 28}, {150, 34}), badgeText, kGold);
  label(face, "Title", Place::at({0.5f, 0}, {0, 78}, {540, 60}), title, 42, kWhite, true);
  label(face, "Message", Place::at({0.5f, 0}, {0, 142}, {540, 64}), message, 24, kMuted);
  // Starts empty and becomes the countdown's label below. It hangs from the card's lower edge, so
  // the offset of -36 moves it up.
  eng::UiText* count =
      label(face, "Countdown", Place::at({0.5f, 1}, {0, -36}, {540, 70}), "", 40, kGold, true);

  // Length, caption and label are all set while the panel is inactive. The captions passed in end
  // with a space ("Ad starts in "), which keeps them apart from what follows.
  auto* countdown = object.addComponent<gb::AdCountdown>();
  countdown->seconds = seconds;
  countdown->caption = caption;
  countdown->label = count;
  return &object;
}

// ---- prefabs

void buildLoadingScreen(eng::SceneObject& root) {
  root.addComponent<eng::UiCanvas>()->sortOrder = kLoadingSortOrder;
  // Full-screen and still a pointer target, so the game's UI below takes no clicks while the
  // loading screen is up.
  eng::ui::makePanel(&root, "Blocker", Place::fill(), {0, 0, 0, 0.8f});
  eng::UiImage* face = card(&root, "Card", Place::center({480, 190}));
  eng::UiText* text = label(face, "LoadingText", Place::at({0.5f, 0}, {0, 34}, {440, 70}), "Loading ad\u2026",
                            40, kWhite, true);
  label(face, "Message", Place::at({0.5f, 0}, {0, 112}, {440, 44}), "Just a moment, please", 24, kMuted);
  auto* screen = root.addComponent<gb::AdsLoadingScreen>();
  screen->label = text;
}

// A toast at the top centre: takes no pointer input, so the game below stays usable.
void buildNotice(eng::SceneObject& root, const std::string& title, const std::string& message, Color accent) {
  root.addComponent<eng::UiCanvas>()->sortOrder = kNoticeSortOrder;
  eng::UiImage* rim =
      eng::ui::makePanel(&root, "Notice", Place::at({0.5f, 0}, {0, 28}, {660, 128}), kCardEdge);
  rim->sprite = "rounded";
  // Switched off separately on the rim, the face and the icon: any one left on would take the
  // pointer within its own area.
  rim->raycastTarget = false;
  eng::UiImage* face = eng::ui::makePanel(rim, "Face", Place::fill(3), kCard);
  face->sprite = "rounded";
  face->raycastTarget = false;
  // Inside the 654 x 122 face the icon spans x 28 to 92, and both text lines start at 114 and end
  // at 634. The title takes y 18 to 64 and the message 66 to 106, so a longer message has no
  // second line to grow into.
  eng::UiImage* icon = eng::ui::makePanel(face, "Icon", Place::at({0, 0}, {28, 30}, {64, 64}), accent);
  icon->sprite = "rounded";
  icon->raycastTarget = false;
  label(icon, "Glyph", Place::fill(), "!", 40, kWhite, true);
  eng::ui::makeText(face, "Title", Place::at({0, 0}, {114, 18}, {520, 46}), title, 30, kWhite,
                    eng::UiHAlign::Left, eng::UiVAlign::Middle)
      ->bold = true;
  eng::ui::makeText(face, "Message", Place::at({0, 0}, {114, 66}, {520, 40}), message, 23, kInk,
                    eng::UiHAlign::Left, eng::UiVAlign::Middle);
}

}  // namespace

void buildAdDialogs(gb::AdController& ads) {
  eng::UiCanvas* canvas = eng::ui::makeCanvas("AdsCanvas", kDialogSortOrder, &ads.gameObject());

  eng::SceneObject* adsCounter =
      counterPanel(canvas, "AdsCounterPanel", "AD", "Advertisement",
                   "A short ad will play next.\nThanks for supporting the game!", 2, "Ad starts in ");
  // Hooked while the panel is still inactive, so the listener is in place before a first count can
  // end.
  adsCounter->getComponent<gb::AdCountdown>()->onFinished.add(&ads, &gb::AdController::ShowAdAfterTheCounter);
  ads.AdsCounterPanel = adsCounter;

  eng::SceneObject* rewardCounter =
      counterPanel(canvas, "RewardAdsCounter", "REWARD", "Loading your reward video",
                   "Watch the whole video to get your reward.", 3, "Starting in ");
  // The end of this count leads to CheckWhichAdToShow, not to the other counter's handler: which
  // ad follows is left to the manager.
  rewardCounter->getComponent<gb::AdCountdown>()->onFinished.add(&ads, &gb::AdController::CheckWhichAdToShow);
  ads.RewardAdsCounter = rewardCounter;

  // The confirmation panel: the caller writes the question, the player confirms or declines.
  eng::UiImage* panel = eng::ui::makePanel(canvas, "RewardConfirmationPanel", Place::fill(), kDim);
  eng::SceneObject* panelObject = &panel->gameObject();
  panelObject->setActive(false);
  eng::UiImage* face = card(panel, "Card", Place::center({700, 420}));
  badge(face, Place::at({0.5f, 0}, {0, 30}, {200, 36}), "FREE REWARD", kGold);
  eng::UiText* question =
      label(face, "RewardConfirmationText", Place::at({0.5f, 0}, {0, 88}, {620, 170}), "", 32, kWhite, true);
  ads.RewardConfirmationText = question;
  // Two 260-wide buttons centred 150 either side of the middle leave a gap of 40 (150 - 130 = 20
  // on each side).
  eng::UiButton* decline =
      button(face, "Decline", Place::at({0.5f, 1}, {-150, -40}, {260, 84}), "NO THANKS", kDecline);
  decline->onClick.add(&ads, &gb::AdController::DeclineRewardedAd);
  eng::UiButton* confirm = button(face, "Confirm", Place::at({0.5f, 1}, {150, -40}, {260, 84}), "WATCH", kGo);
  // Confirm has two listeners: this one hides the panel, and it is added first so that the
  // question is put away before the manager goes on. Decline has only the manager's handler, so
  // hiding the panel is not done from here in that case.
  confirm->onClick.add(panelObject, &eng::SceneObject::setActive, false);
  // The bound false is the argument the manager's method receives on each click; the player has
  // just confirmed.
  confirm->onClick.add(&ads, &gb::AdController::ShowRewardedAdWithOrWithoutConfirmatation, false);
  ads.RewardConfirmationPanel = panelObject;

  // The consent question: on top of the other dialogs, answered with one of its two buttons.
  eng::UiImage* consent = eng::ui::makePanel(canvas, "ConsentPanel", Place::fill(), kDim);
  // Made after the three other panels on the same canvas; as the later sibling it lies over them
  // if more than one is active.
  eng::SceneObject* consentObject = &consent->gameObject();
  consentObject->setActive(false);
  // The text ends at y 320 and the buttons begin at 340 in the 464-high face (464 - 40 - 84), so
  // there are only 20 units to spare for a longer text.
  eng::UiImage* consentFace = card(consent, "Card", Place::center({820, 470}));
  badge(consentFace, Place::at({0.5f, 0}, {0, 30}, {200, 36}), "PRIVACY", kGold);
  label(consentFace, "Title", Place::at({0.5f, 0}, {0, 84}, {740, 56}), "Personalised ads and analytics", 36,
        kWhite, true);
  label(consentFace, "ConsentText", Place::at({0.5f, 0}, {0, 150}, {740, 170}),
        "Gearbolt and its ad partners would like to use data from this device to show ads that suit "
        "you and to learn how the game is played.\nDecline, and you get ads that are not personalised "
        "and only the analytics the game needs to run. You can change your answer in Settings.",
        22, kMuted);
  eng::UiButton* consentDecline = button(consentFace, "ConsentDecline",
                                         Place::at({0.5f, 1}, {-170, -40}, {300, 84}), "DECLINE", kDecline);
  // Neither consent button hides the panel itself; both only report the answer to the manager,
  // which holds ConsentPanel.
  consentDecline->onClick.add(&ads, &gb::AdController::ConsentDeclined);
  eng::UiButton* consentAccept =
      button(consentFace, "ConsentAccept", Place::at({0.5f, 1}, {170, -40}, {300, 84}), "ACCEPT", kGo);
  consentAccept->onClick.add(&ads, &gb::AdController::ConsentAccepted);
  ads.ConsentPanel = consentObject;

  // These two are prefab templates found by name, not objects under the canvas like the panels
  // above.
  ads.internetNotAvailable = eng::Resources::loadPrefab(kInternetNotAvailableDialog);
  ads.rewardedAdNotAvailable = eng::Resources::loadPrefab(kRewardedAdNotAvailableDialog);
}

// Both notices share one builder. The lambdas supply the title, message and accent, since a prefab
// builder is passed nothing but its root.
void registerAdDialogPrefabs(eng::Runtime& runtime) {
  eng::ResourceRegistry& resources = runtime.resources();
  resources.registerPrefab(kAdsLoadingUI, buildLoadingScreen);
  resources.registerPrefab(kInternetNotAvailableDialog, [](eng::SceneObject& root) {
    buildNotice(root, "No internet connection", "Check your connection and try again.", kAlert);
  });
  resources.registerPrefab(kRewardedAdNotAvailableDialog, [](eng::SceneObject& root) {
    buildNotice(root, "No video available right now", "Please try again later.", kGold);
  });
}

}  // namespace content
