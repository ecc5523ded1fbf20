/*
 * Builds the menu scene and the transition scene of the alternate app variant in code, and
 * registers their builder functions. buildAlternateMenu creates one Menus_Script_Handler and hands
 * it to a function for each part of the scene; these create objects, store pointers to them in the
 * handler's fields and bind button events to its methods. Small helpers such as rounded, button
 * and card give the panels a common look. The order of the calls matters: the rate dialog must
 * exist before the main screen, and the main screen before the character panel, since a button in
 * the later one is bound to the earlier object.
 */
#include "content/menu/AlternateMenu.h"

#include <array>
#include <string>
#include <vector>

#include "content/menu/TransitionScenes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiBuild.h"
#include "game/menu/LoadingSce.h"
#include "game/menu/Menus_Script_Handler.h"
#include "game/state/SceneNames.h"

namespace content {
namespace {

using eng::Color;
using eng::SceneObject;
using eng::ui::Place;
using Menu = gb::Menus_Script_Handler;

constexpr Color kInk{0.95f, 0.96f, 1, 1};
constexpr Color kMuted{0.7f, 0.75f, 0.86f, 1};
constexpr Color kGold{1, 0.8f, 0.2f, 1};
constexpr Color kGo{0.2f, 0.74f, 0.36f, 1};
constexpr Color kBlue{0.22f, 0.48f, 0.9f, 1};
constexpr Color kPurple{0.55f, 0.4f, 0.85f, 1};
constexpr Color kRed{0.86f, 0.3f, 0.26f, 1};
constexpr Color kGrey{0.42f, 0.45f, 0.52f, 1};
constexpr Color kOrange{0.96f, 0.55f, 0.12f, 1};
constexpr Color kCard{0.08f, 0.1f, 0.17f, 0.97f};
constexpr Color kCardEdge{0.24f, 0.29f, 0.43f, 1};
constexpr Color kDim{0, 0, 0, 0.62f};
constexpr Color kBar{0.04f, 0.06f, 0.12f, 0.72f};

// The look and cost of one robot. Its index in kRobots is also its index in the handler's lists,
// because stage() fills those in this order.
struct Robot {
  Color body, trim;
  int price;
};
constexpr std::array<Robot, 4> kRobots = {{
    {{0.9f, 0.26f, 0.2f, 1}, {0.95f, 0.85f, 0.3f, 1}, 0},
    {{0.2f, 0.45f, 0.92f, 1}, {0.85f, 0.9f, 1, 1}, 500},
    {{0.2f, 0.7f, 0.35f, 1}, {0.15f, 0.15f, 0.18f, 1}, 1500},
    {{0.95f, 0.62f, 0.1f, 1}, {0.3f, 0.3f, 0.35f, 1}, 3000},
}};
// levelPanel centres its row with a fixed 3, the middle of 1 to 5, and its hint text says five, so
// a change here has to be carried over to both. levelButton also gives the last number the caption
// MALL instead of CITY.
constexpr int kLevels = 5;

eng::UiText* label(eng::ui::Parent parent, const std::string& name, const Place& where,
                   const std::string& text, float size, Color colour, bool bold = false) {
  eng::UiText* t = eng::ui::makeText(parent, name, where, text, size, colour);
  t->bold = bold;
  return t;
}

eng::UiImage* rounded(eng::ui::Parent parent, const std::string& name, const Place& where, Color colour) {
  eng::UiImage* image = eng::ui::makePanel(parent, name, where, colour);
  image->sprite = "rounded";
  return image;
}

// Restyles what makeButton returns: the sprite is replaced on the button's own image, and the
// caption is looked up by its child name "Text". Without such a child the caption styling is
// skipped and the button is returned all the same.
eng::UiButton* button(eng::ui::Parent parent, const std::string& name, const Place& where,
                      const std::string& text, Color fill) {
  eng::UiButton* b = eng::ui::makeButton(parent, name, where, text, fill);
  b->gameObject().getComponent<eng::UiImage>()->sprite = "rounded";
  if (SceneObject* caption = b->gameObject().findChild("Text")) {
    auto* t = caption->getComponent<eng::UiText>();
    t->color = kInk;
    t->bold = true;
  }
  return b;
}

// A card with a lighter rim; returns the card's face.
eng::UiImage* card(eng::ui::Parent parent, const std::string& name, const Place& where) {
  // The rim is the parent and the face lies 3 units inside it, so the lighter colour shows as a
  // thin border. Callers put their content on the returned face; hiding the card as a whole has to
  // go through the rim or an object above it.
  eng::UiImage* rim = rounded(parent, name, where, kCardEdge);
  return rounded(rim, "Face", Place::fill(3), kCard);
}

// Position and scale are relative to the parent, so a part moves, turns and grows with the group
// it belongs to. The floor and pedestal pass null because they belong to no group.
SceneObject* part(SceneObject* parent, const char* name, eng::MeshKind mesh, eng::Vec3 position,
                  eng::Vec3 scale, Color colour) {
  SceneObject* o = SceneObject::create(name, parent);
  o->transform().localPosition = position;
  o->transform().localScale = scale;
  auto* r = o->addComponent<eng::MeshRenderer>();
  r->mesh = mesh;
  r->material.color = colour;
  return o;
}

// A robot of boxes and capsules, about 2.4 units tall, standing at the origin.
SceneObject* robot(SceneObject* parent, int index, const Robot& look) {
  SceneObject* root = SceneObject::create("Character" + std::to_string(index), parent);
  // The turn and the scale sit on the root, so the part coordinates below stay in unscaled units.
  // The head, centred at 2.15 and 0.45 high, ends at 2.375 there, which becomes 2.375 * 1.2 = 2.85
  // in the scene.
  root->transform().setEulerAngles({0, 20, 0});
  root->transform().localScale = {1.2f, 1.2f, 1.2f};
  part(root, "Torso", eng::MeshKind::Box, {0, 1.45f, 0}, {1.1f, 0.9f, 0.6f}, look.body);
  // The robot's front faces negative z, where the camera stands. The torso is 0.6 deep, so its
  // front lies at -0.3; the chest plate, 0.05 thick around -0.31, reaches out to -0.335 and so
  // stays visible. The visor is set 0.03 proud of the head in the same way.
  part(root, "Chest", eng::MeshKind::Box, {0, 1.55f, -0.31f}, {0.6f, 0.35f, 0.05f}, look.trim);
  part(root, "Head", eng::MeshKind::Box, {0, 2.15f, 0}, {0.6f, 0.45f, 0.5f}, look.body);
  part(root, "Visor", eng::MeshKind::Box, {0, 2.18f, -0.26f}, {0.45f, 0.14f, 0.04f}, {0.35f, 0.9f, 1, 1});
  part(root, "Hips", eng::MeshKind::Box, {0, 0.92f, 0}, {0.8f, 0.25f, 0.45f}, look.trim);
  part(root, "ArmL", eng::MeshKind::Capsule, {-0.75f, 1.35f, 0}, {0.28f, 0.5f, 0.28f}, look.trim);
  part(root, "ArmR", eng::MeshKind::Capsule, {0.75f, 1.35f, 0}, {0.28f, 0.5f, 0.28f}, look.trim);
  part(root, "LegL", eng::MeshKind::Box, {-0.25f, 0.42f, 0}, {0.3f, 0.8f, 0.35f}, look.body);
  part(root, "LegR", eng::MeshKind::Box, {0.25f, 0.42f, 0}, {0.3f, 0.8f, 0.35f}, look.body);
  // part() returns the new object, so the wheel can be turned as soon as it is made: 90 degrees
  // about z lays the cylinder's axis along x, like an axle.
  part(root, "WheelL", eng::MeshKind::Cylinder, {-0.62f, 0.95f, 0}, {0.35f, 0.08f, 0.35f},
       {0.1f, 0.1f, 0.12f, 1})
      ->transform()
      .setLocalEulerAngles({0, 0, 90});
  part(root, "WheelR", eng::MeshKind::Cylinder, {0.62f, 0.95f, 0}, {0.35f, 0.08f, 0.35f},
       {0.1f, 0.1f, 0.12f, 1})
      ->transform()
      .setLocalEulerAngles({0, 0, 90});
  return root;
}

void stage(Menu& menu) {
  SceneObject* cameraObject = SceneObject::create("Main Camera");
  cameraObject->tag = eng::Camera::kMainTag;
  cameraObject->transform().localPosition = {0, 2.0f, -6.2f};
  // lookAt turns the camera from where it stands, so the position has to be set first.
  cameraObject->transform().lookAt({0, 1.3f, 0});
  cameraObject->addComponent<eng::Camera>()->backgroundColor = {0.14f, 0.2f, 0.33f, 1};
  SceneObject* sun = SceneObject::create("Sun");
  sun->transform().setEulerAngles({40, -30, 0});
  sun->addComponent<eng::Light>()->intensity = 1.15f;
  part(nullptr, "Floor", eng::MeshKind::Plane, {0, 0, 0}, {3, 1, 3}, {0.24f, 0.27f, 0.33f, 1});
  part(nullptr, "Pedestal", eng::MeshKind::Cylinder, {0, 0.05f, 0}, {2.4f, 0.05f, 2.4f},
       {0.9f, 0.6f, 0.15f, 1});
  SceneObject* characters = SceneObject::create("characters");
  // Robot and price are pushed in the same pass, which keeps the two lists in step: characters[2]
  // is the green robot and charPrice[2] its 1500. Adding to one list alone would shift the prices.
  for (int i = 0; i < static_cast<int>(kRobots.size()); ++i) {
    menu.characters.push_back(robot(characters, i, kRobots[i]));
    menu.charPrice.push_back(kRobots[i].price);
  }
}

// A clickable button bound to showing one object and hiding another (a scene-editor wiring).
eng::UiButton* switchButton(eng::ui::Parent parent, const std::string& name, const Place& where,
                            const std::string& text, Color fill, SceneObject* show, SceneObject* hide) {
  // The targets are fixed when the button is built, and a null one is simply left out. An object
  // created later is therefore not picked up: whatever the button shows or hides must already
  // exist at this call.
  eng::UiButton* b = button(parent, name, where, text, fill);
  if (show) b->onClick.add(show, &SceneObject::setActive, true);
  if (hide) b->onClick.add(hide, &SceneObject::setActive, false);
  return b;
}

// The balance hangs on the canvas itself and not on a screen's panel, so switching between the
// main, character and level panels leaves it in place.
void topBar(eng::UiCanvas* canvas, Menu& menu) {
  eng::UiImage* coins = rounded(canvas, "CoinsBar", Place::at({0, 0}, {28, 24}, {250, 62}), kBar);
  eng::UiImage* coin = rounded(coins, "CoinIcon", Place::at({0, 0.5f}, {12, 0}, {42, 42}), kGold);
  label(coin, "Mark", Place::fill(), "C", 26, {0.55f, 0.38f, 0.05f, 1}, true);
  // The left inset of 66 clears the icon, which ends at 12 + 42 = 54, and leaves a gap of 12
  // before the digits.
  menu.CoinsMainMenu = label(coins, "CoinsMainMenu", Place::fill(66, 0, 16, 0), "0", 32, kGold, true);
  menu.CoinsMainMenu->hAlign = eng::UiHAlign::Left;
}

void mainScreen(eng::UiCanvas* canvas, Menu& menu, SceneObject* rateDialog) {
  eng::UiImage* screen = eng::ui::makePanel(canvas, "main_menu_screen", Place::fill(), Color::clear());
  // The panel spans the whole canvas only to group the screen's widgets. Taking it out of hit
  // testing keeps its empty area from catching presses; its buttons are hit on their own.
  screen->raycastTarget = false;
  menu.main_menu_screen = &screen->gameObject();
  // The shadow is the same text, created before the title so that it lies beneath it, and shifted
  // by 5 across and 6 down (56 against 50). A change to the title's text or size has to be made in
  // both.
  label(screen, "TitleShadow", Place::at({0.5f, 0}, {5, 56}, {900, 110}), "GEARBOLT", 96, {0, 0, 0, 0.5f},
        true);
  label(screen, "Title", Place::at({0.5f, 0}, {0, 50}, {900, 110}), "GEARBOLT", 96, kGold, true);
  label(screen, "Subtitle", Place::at({0.5f, 0}, {0, 140}, {900, 36}), "CITY RUSH", 28, kInk, true);

  button(screen, "playButton", Place::at({0.5f, 1}, {0, -60}, {340, 100}), "PLAY", kGo)
      ->onClick.add(&menu, &Menu::playButton);
  button(screen, "OnsettingPressed", Place::at({1, 0}, {-28, 24}, {210, 62}), "SETTINGS", kBlue)
      ->onClick.add(&menu, &Menu::OnsettingPressed);
  // Nothing is hidden here: the main screen stays active behind the rate dialog, so closing the
  // dialog has no screen to bring back.
  switchButton(screen, "OpenRateUSDialog", Place::at({0, 1}, {28, -60}, {230, 70}), "RATE US", kPurple,
               rateDialog, nullptr);
  button(screen, "moreAppsButton", Place::at({0, 1}, {28, -146}, {230, 70}), "MORE GAMES", kOrange)
      ->onClick.add(&menu, &Menu::moreAppsButton);
  button(screen, "ExitGame", Place::at({1, 1}, {-28, -60}, {180, 70}), "EXIT", kRed)
      ->onClick.add(&menu, &Menu::ExitGame);
}

void characterPanel(eng::UiCanvas* canvas, Menu& menu) {
  eng::UiImage* panel = eng::ui::makePanel(canvas, "CharacterSelectPanel", Place::fill(), Color::clear());
  panel->raycastTarget = false;
  menu.CharacterSelectPanel = &panel->gameObject();
  label(panel, "Title", Place::at({0.5f, 0}, {0, 40}, {900, 70}), "CHOOSE YOUR ROBOT", 54, kInk, true);
  // main_menu_screen is read at this moment, so mainScreen() has to run before this function. With
  // the field still empty, BACK would hide this panel and show nothing in its place.
  switchButton(panel, "CharacterSelectBack", Place::at({1, 0}, {-28, 24}, {170, 62}), "BACK", kGrey,
               menu.main_menu_screen.get(), &panel->gameObject());
  button(panel, "PreviousCharacter", Place::at({0, 0.5f}, {120, 0}, {110, 110}), "<", kBlue)
      ->onClick.add(&menu, &Menu::PreviousCharacter);
  button(panel, "NextCharacter", Place::at({1, 0.5f}, {-120, 0}, {110, 110}), ">", kBlue)
      ->onClick.add(&menu, &Menu::NextCharacter);

  eng::UiImage* price = rounded(panel, "CharPriceText", Place::at({0.5f, 1}, {0, -170}, {260, 56}), kBar);
  eng::UiImage* priceCoin = rounded(price, "CoinIcon", Place::at({0, 0.5f}, {14, 0}, {36, 36}), kGold);
  label(priceCoin, "Mark", Place::fill(), "C", 22, {0.55f, 0.38f, 0.05f, 1}, true);
  label(price, "Text", Place::fill(56, 0, 14, 0), "0", 32, kGold, true);
  // The field takes the whole pill and not the text in it, so that switching it off removes the
  // coin and the number together. The number itself is the pill's child "Text".
  menu.CharPriceText = &price->gameObject();

  menu.BuyCharButton =
      button(panel, "BuyCharButton", Place::at({0.5f, 1}, {0, -56}, {300, 96}), "BUY", kOrange);
  menu.BuyCharButton->onClick.add(&menu, &Menu::BuyCharacter);
  // SELECT takes exactly the same rectangle as BUY, so the two are alternatives and should not be
  // shown together.
  menu.SelectCharButton =
      button(panel, "SelectCharButton", Place::at({0.5f, 1}, {0, -56}, {300, 96}), "SELECT", kGo);
  menu.SelectCharButton->onClick.add(&menu, &Menu::SelectCharacterButton);

  eng::UiImage* warning = rounded(panel, "NotEnoughMoney", Place::at({0.5f, 0}, {0, 130}, {520, 64}), kRed);
  label(warning, "Text", Place::fill(), "NOT ENOUGH COINS!", 32, kInk, true);
  menu.NotEnoughMoney = &warning->gameObject();
  // The panel starts in the state of an owned robot: SELECT is left active, while BUY, the price
  // and the warning are switched off one by one. Their own flags hold independently of the
  // panel's, so showing the panel does not bring them up.
  menu.NotEnoughMoney->setActive(false);
  menu.BuyCharButton->gameObject().setActive(false);
  menu.CharPriceText->setActive(false);
  panel->gameObject().setActive(false);
}

// One level button: markers 0 locked, 1 open, 2 latest open (the child order the menu relies on).
eng::UiButton* levelButton(eng::UiImage* parent, int number, float x) {
  const std::string n = std::to_string(number);
  const char* where = number == kLevels ? "MALL" : "CITY";
  // The face is made as a plain image and gets its button component afterwards. It therefore
  // carries no caption child, and the first marker added really is child 0.
  eng::UiImage* face =
      rounded(parent, "PlayLevel" + n, Place::at({0.5f, 0.5f}, {x, 10}, {190, 210}), {0.16f, 0.2f, 0.3f, 1});
  auto* b = face->gameObject().addComponent<eng::UiButton>();
  b->interactable = false;

  eng::UiImage* locked = rounded(face, "Locked", Place::fill(), {0.1f, 0.11f, 0.15f, 1});
  rounded(locked, "Shackle", Place::center({54, 50}, {0, -36}), kGrey);
  rounded(locked, "ShackleHole", Place::center({30, 34}, {0, -28}), {0.1f, 0.11f, 0.15f, 1});
  rounded(locked, "Body", Place::center({80, 60}, {0, 10}), kGrey);
  label(locked, "Caption", Place::at({0.5f, 1}, {0, -16}, {170, 30}), "LEVEL " + n, 22, kMuted, true);

  eng::UiImage* open = rounded(face, "Open", Place::fill(), kBlue);
  label(open, "Number", Place::center({170, 100}, {0, -18}), n, 84, kInk, true);
  label(open, "Caption", Place::at({0.5f, 1}, {0, -16}, {170, 30}), where, 22, kInk, true);

  eng::UiImage* latest = rounded(face, "Latest", Place::fill(), kGo);
  label(latest, "Number", Place::center({170, 100}, {0, -18}), n, 84, kInk, true);
  label(latest, "Caption", Place::at({0.5f, 1}, {0, -16}, {170, 30}), where, 22, kInk, true);
  eng::UiImage* badge = rounded(latest, "New", Place::at({1, 0}, {-8, 8}, {70, 30}), kGold);
  label(badge, "Text", Place::fill(), "NEW", 18, {0.3f, 0.2f, 0.02f, 1}, true);

  // The locked marker is left active and the button was made non-interactable, so a level counts
  // as locked until the handler says otherwise.
  open->gameObject().setActive(false);
  latest->gameObject().setActive(false);
  return b;
}

void levelPanel(eng::UiCanvas* canvas, Menu& menu) {
  eng::UiImage* panel =
      eng::ui::makePanel(canvas, "level_selection", Place::fill(), {0.03f, 0.05f, 0.1f, 0.82f});
  menu.level_selection = &panel->gameObject();
  label(panel, "Title", Place::at({0.5f, 0}, {0, 40}, {900, 70}), "SELECT LEVEL", 56, kInk, true);
  label(panel, "Hint", Place::at({0.5f, 0}, {0, 108}, {900, 36}), "Five missions across the city", 26,
        kMuted);
  for (int i = 1; i <= kLevels; ++i) {
    // Centres the five buttons on the screen: number 1 lands at (1 - 3) * 220 = -440, number 3 at
    // 0 and number 5 at 440. With a width of 190 that leaves gaps of 30.
    eng::UiButton* b = levelButton(panel, i, (i - 3) * 220.0f);
    b->onClick.add(&menu, &Menu::PlayLevel, i);
    // The list is zero-based while PlayLevel receives numbers from 1, so level[0] is the button
    // that plays level 1.
    menu.level.push_back(b);
  }
  button(panel, "backButton", Place::at({0, 1}, {28, -40}, {180, 70}), "BACK", kGrey)
      ->onClick.add(&menu, &Menu::backButton);
  panel->gameObject().setActive(false);
}

// A toggle row: a caption and a button whose face shows one of two indicators.
eng::UiButton* toggleRow(eng::UiImage* parent, const std::string& caption, float y, const std::string& name) {
  // Returns just the button, with an empty caption, because its wording comes from the indicators
  // laid over it. The row's own label needs no later access.
  label(parent, caption + "Label", Place::at({0, 0}, {60, y}, {200, 70}), caption, 34, kInk, true)->hAlign =
      eng::UiHAlign::Left;
  return button(parent, name, Place::at({1, 0}, {-60, y}, {190, 70}), "", kGrey);
}

// Both faces of a pair fill the same toggle, so the caller starts one shown and the other hidden.
// The returned object is the whole face, text included, ready to be switched by its handler field.
SceneObject* indicator(eng::UiButton* toggle, const std::string& name, const std::string& text, Color colour,
                       bool shown) {
  eng::UiImage* face = rounded(toggle, name, Place::fill(), colour);
  label(face, "Text", Place::fill(), text, 30, kInk, true);
  face->gameObject().setActive(shown);
  return &face->gameObject();
}

void settingDialog(eng::UiCanvas* canvas, Menu& menu) {
  eng::UiImage* dim = eng::ui::makePanel(canvas, "SettingDialog", Place::fill(), kDim);
  menu.SettingDialog = &dim->gameObject();
  eng::UiImage* face = card(dim, "Card", Place::center({600, 340}));
  label(face, "Title", Place::at({0.5f, 0}, {0, 30}, {500, 60}), "SETTINGS", 46, kGold, true);
  button(face, "CloseSetting", Place::at({1, 0}, {-18, 18}, {64, 64}), "X", kRed)
      ->onClick.add(&menu, &Menu::CloseSetting);
  // Both toggles show their state. The music's indicators are named for the press that shows
  // them: MusicOFF is up while the music plays.
  eng::UiButton* music = toggleRow(face, "MUSIC", 130, "OnMusicPressed");
  music->onClick.add(&menu, &Menu::OnMusicPressed);
  menu.MusicOFF = indicator(music, "MusicOFF", "ON", kGo, true);
  menu.MusicON = indicator(music, "MusicON", "OFF", kGrey, false);
  eng::UiButton* sound = toggleRow(face, "SOUND", 230, "OnSoundPressed");
  sound->onClick.add(&menu, &Menu::OnSoundPressed);
  menu.SoundON = indicator(sound, "SoundON", "ON", kGo, true);
  menu.SoundOff = indicator(sound, "SoundOff", "OFF", kGrey, false);
  dim->gameObject().setActive(false);
}

SceneObject* rateDialog(eng::UiCanvas* canvas, Menu& menu) {
  eng::UiImage* dim = eng::ui::makePanel(canvas, "RateUSDialog", Place::fill(), kDim);
  menu.RateUSDialog = &dim->gameObject();
  eng::UiImage* face = card(dim, "Card", Place::center({620, 400}));
  label(face, "Title", Place::at({0.5f, 0}, {0, 34}, {560, 60}), "ENJOYING GEARBOLT?", 42, kGold, true);
  // The stars are plain images without a press action. They sit at (i - 2) * 76, from -152 to 152,
  // which leaves 20 between stars 56 wide.
  for (int i = 0; i < 5; ++i)
    rounded(face, "Star" + std::to_string(i + 1), Place::at({0.5f, 0}, {(i - 2) * 76.0f, 120}, {56, 56}),
            kGold);
  label(face, "Message", Place::at({0.5f, 0}, {0, 200}, {560, 60}),
        "Rate us in the store and help\nother players find the game!", 26, kMuted);
  button(face, "OnRateUsMarket", Place::at({0.5f, 1}, {-130, -30}, {230, 76}), "RATE NOW", kGo)
      ->onClick.add(&menu, &Menu::OnRateUsMarket);
  button(face, "closeRateUsDialog", Place::at({0.5f, 1}, {130, -30}, {230, 76}), "LATER", kGrey)
      ->onClick.add(&menu, &Menu::closeRateUsDialog);
  dim->gameObject().setActive(false);
  // Returned as well as stored in the handler, so that the main screen's RATE US button can be
  // bound to it.
  return &dim->gameObject();
}

// Composes the music from a table instead of loading a recording. Each bar is played twice before
// the next one and the four bars are run through twice, giving 2 * 4 * 2 * 4 = 64 notes of equal
// length.
std::shared_ptr<const eng::AudioClip> menuTune() {
  using Note = eng::AudioClip::Note;
  std::vector<Note> notes;
  const float bars[4][4] = {
      {262, 330, 392, 523}, {220, 262, 330, 440}, {175, 220, 262, 349}, {196, 247, 294, 392}};
  for (int round = 0; round < 2; ++round)
    for (const auto& bar : bars)
      for (int rep = 0; rep < 2; ++rep)
        for (float f : bar) notes.push_back({f, 0.14f});
  eng::Synth synth;
  synth.wave = eng::Wave::Triangle;
  synth.volume = 0.3f;
  return eng::AudioClip::melody("AlternateMenuMusic", notes, synth);
}

void buildAlternateMenu() {
  // Created before everything else, because the builders below write their objects into its fields
  // and bind their buttons to it.
  auto* menu = SceneObject::create("Menus_Script_Handler")->addComponent<Menu>();
  stage(*menu);

  auto* music = SceneObject::create("MenuMusic")->addComponent<eng::AudioSource>();
  // The source is only prepared here: with playOnAwake off it does not start by itself, and the
  // handler gets it through MenuMusic.
  music->playOnAwake = false;
  music->setLoop(true);
  music->setVolume(0.6f);
  music->setClip(menuTune());
  menu->MenuMusic = music;

  eng::UiCanvas* canvas = eng::ui::makeCanvas("Canvas");
  // Dialogs are built first, so the main screen can open the rate dialog; their canvas draws on top.
  eng::UiCanvas* dialogs = eng::ui::makeCanvas("Dialogs", 10);
  SceneObject* rate = rateDialog(dialogs, *menu);
  settingDialog(dialogs, *menu);
  mainScreen(canvas, *menu, rate);
  characterPanel(canvas, *menu);
  levelPanel(canvas, *menu);
  topBar(canvas, *menu);
}

void buildAlternateSplash() {
  SceneObject* cameraObject = SceneObject::create("Main Camera");
  cameraObject->tag = eng::Camera::kMainTag;
  cameraObject->addComponent<eng::Camera>()->backgroundColor = {0.04f, 0.06f, 0.11f, 1};
  auto* loading = SceneObject::create("LoadingSce")->addComponent<gb::LoadingSce>();
  loading->menuScene = kAlternateMenuScene;  // home from a level comes back here
  // The duration is read from the component and not repeated here, so a change to
  // LoadingScreenTime reaches the art too.
  buildLoadingArt(loading->LoadingScreenTime);
}

}  // namespace

// Only hands over the two builder functions; the objects are created when a scene is built. The
// second one goes under the shared transition name, so a level that leads through that scene gets
// this variant's version.
void registerAlternateMenu(eng::Runtime& runtime) {
  eng::Scenes::registerScene(kAlternateMenuScene, buildAlternateMenu);
  eng::Scenes::registerScene(gb::scenes::kTransition, buildAlternateSplash);
}

}  // namespace content
