/*
 * Builds the main menu scene in code: a garage with a turntable and four vehicles, and over it the
 * panels of the menu. buildMainMenu sets up the stage first, then creates the MenuController,
 * gives it the vehicles, prices and links, and passes it to a builder for each panel. A builder
 * stores the objects the controller needs in its fields and binds the buttons to its methods, so
 * control flows from a press through the controller back to these objects. The main panel is left
 * active and the other panels start hidden.
 */
#include "content/menu/MainMenuScene.h"

#include "content/menu/BackKey.h"

#include <array>
#include <string>
#include <vector>

#include "content/audio/SoundTables.h"
#include "content/kit/Palette.h"
#include "content/menu/LoadingBar.h"
#include "content/menu/ShowcaseSpin.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiBuild.h"
#include "game/ads/AdController.h"
#include "game/analytics/PrivacyConsent.h"
#include "game/menu/DialogAnimation.h"
#include "game/menu/MenuController.h"
#include "game/menu/SmoothFollowMainMenu.h"
#include "game/menu/dragRotation.h"

namespace content {
namespace {

using eng::Color;
using eng::Vec3;
using eng::ui::Parent;
using eng::ui::Place;
using gb::MenuController;

// ---- palette: the one the main menu and the HUD share, and shades of this screen's own
using palette::kBlue;
using palette::kCard;
using palette::kCardEdge;
using palette::kGold;
using palette::kInk;
using palette::kMuted;
using palette::kPill;
using palette::kPurple;
using palette::kRed;
using palette::kSlate;
using palette::kWhite;
constexpr Color kDark{0.08f, 0.09f, 0.13f, 1};
constexpr Color kGo{0.18f, 0.72f, 0.36f, 1};
// The nearly opaque backdrop of the episode, level, settings and exit panels. The main and vehicle
// panels use a clear one instead, so that the garage stays in view.
constexpr Color kShade{0.02f, 0.03f, 0.06f, 0.84f};

// ---- widgets

eng::UiText* label(Parent parent, const std::string& name, const Place& where, const std::string& text,
                   float size, Color colour, bool bold = false,
                   eng::UiHAlign hAlign = eng::UiHAlign::Center) {
  eng::UiText* t = eng::ui::makeText(parent, name, where, text, size, colour, hAlign, eng::UiVAlign::Middle);
  t->bold = bold;
  return t;
}

eng::UiImage* rounded(Parent parent, const std::string& name, const Place& where, Color fill) {
  eng::UiImage* image = eng::ui::makePanel(parent, name, where, fill);
  image->sprite = "rounded";
  return image;
}

// A rounded card with a thin lighter rim that slides in from a screen edge each time it is shown;
// returns the card's face.
eng::UiImage* dialogCard(Parent parent, const std::string& name, const Place& where) {
  // The animation sits on the rim and the face is its child, so border and content slide as one
  // piece. Content belongs on the returned face.
  eng::UiImage* rim = rounded(parent, name, where, kCardEdge);
  rim->gameObject().addComponent<gb::DialogAnimation>();
  return rounded(rim, "Face", Place::fill(3), kCard);
}

// A rounded button with a bold white caption ("Text").
eng::UiButton* button(Parent parent, const std::string& name, const Place& where, const std::string& text,
                      Color fill, float fontSize = 0) {
  eng::UiButton* b = eng::ui::makeButton(parent, name, where, text, fill);
  b->gameObject().getComponent<eng::UiImage>()->sprite = "rounded";
  if (eng::SceneObject* caption = b->gameObject().findChild("Text")) {
    auto* t = caption->getComponent<eng::UiText>();
    t->color = kWhite;
    t->bold = true;
    // A size of 0 means that the size chosen by makeButton is kept.
    if (fontSize > 0) t->fontSize = fontSize;
  }
  return b;
}

// A rounded button without any child: for buttons whose children are addressed by position.
eng::UiButton* bareButton(Parent parent, const std::string& name, const Place& where, Color fill) {
  // makeButton would bring its own "Text" child and push the others along by one. Built this way,
  // the first child added by the caller is child 0, which the level markers depend on.
  eng::UiImage* face = rounded(parent, name, where, fill);
  return face->gameObject().addComponent<eng::UiButton>();
}

// A small rounded badge with a caption.
void badge(Parent parent, const std::string& name, const Place& where, const std::string& text, Color fill,
           Color ink = kDark) {
  eng::UiImage* pill = rounded(parent, name, where, fill);
  // The pill lies on top of a button, so it is taken out of hit testing to let presses through to
  // that button.
  pill->raycastTarget = false;
  // The text size follows the badge's height: 30 high gives 30 * 0.55 = 16.5. The place therefore
  // needs a fixed height; one made with Place::fill has its extent in the insets instead.
  label(pill, "Caption", Place::fill(), text, where.size.y * 0.55f, ink, true);
}

// The game's coin: a gold disc with a "G".
void coinIcon(Parent parent, const Place& where) {
  eng::UiImage* coin = rounded(parent, "CoinIcon", where, {0.93f, 0.62f, 0.08f, 1});
  coin->raycastTarget = false;
  eng::UiImage* inner = rounded(coin, "Inner", Place::fill(4), kGold);
  inner->raycastTarget = false;
  label(inner, "Glyph", Place::fill(), "G", where.size.y * 0.55f, {0.55f, 0.33f, 0, 1}, true);
}

// A coin balance display at the top right of a panel; returns the number's text, named `name`.
eng::UiText* coinDisplay(Parent panel, const std::string& name) {
  // The main, vehicle and level panels each get their own pill in the same corner, so the balance
  // seems to stay put when panels change. Each text goes into a separate controller field and has
  // to be updated separately.
  eng::UiImage* pill = rounded(panel, "Coins", Place::at({1, 0}, {-28, 24}, {230, 60}), kPill);
  coinIcon(pill, Place::at({0, 0.5f}, {10, 0}, {42, 42}));
  // The inset of 62 keeps the digits clear of the coin, which ends at 10 + 42 = 52. Right
  // alignment lets a longer number grow to the left, towards that gap.
  return label(pill, name, Place::fill(62, 0, 16, 0), "0", 32, kGold, true, eng::UiHAlign::Right);
}

// A panel's title at the top centre.
void title(Parent panel, const std::string& text, const std::string& subtitle = {}) {
  label(panel, "Title", Place::at({0.5f, 0}, {0, 26}, {700, 62}), text, 46, kWhite, true);
  if (!subtitle.empty())
    label(panel, "Subtitle", Place::at({0.5f, 0}, {0, 86}, {700, 32}), subtitle, 22, kMuted);
}

// Every button clicks: the plain click, or the named effect.
void clicks(eng::UiButton* b, MenuController* menu, const char* effect = sfx::kButtonClick) {
  // Compares the characters and not the pointers, so an equal name held elsewhere still counts as
  // the plain click. The two branches pick different overloads of buttonClick, one without
  // arguments and one that takes the effect's name. Callers bind this before the button's own
  // action, which puts the sound ahead of an action that may hide the panel.
  if (std::string(effect) == sfx::kButtonClick)
    b->onClick.add(menu, &MenuController::buttonClick);
  else
    b->onClick.add(menu, &MenuController::buttonClick, std::string(effect));
}

// The back button at a panel's top left, bound to the back action.
void backButton(Parent panel, MenuController* menu) {
  eng::UiButton* back =
      button(panel, "exitBtnAction", Place::at({0, 0}, {28, 24}, {150, 60}), "\u00AB BACK", kSlate, 26);
  clicks(back, menu, sfx::kBackClick);
  // Back buttons, the main panel's EXIT, DONE and STAY in the dialogs and the device's back key
  // share this one method. A change to what it does reaches every one of them.
  back->onClick.add(menu, &MenuController::exitBtnAction);
}

// ---- the stage

eng::SceneObject* part(eng::SceneObject* parent, const std::string& name, eng::MeshKind mesh, Vec3 position,
                       Vec3 scale, Color colour, Vec3 euler = {}, const Color* glow = nullptr) {
  // Euler angles are local, like position and scale, so a part keeps its pose when its vehicle or
  // prop is turned.
  eng::SceneObject* o = eng::SceneObject::create(name, parent);
  o->transform().localPosition = position;
  o->transform().localScale = scale;
  o->transform().setLocalEulerAngles(euler);
  auto* r = o->addComponent<eng::MeshRenderer>();
  r->mesh = mesh;
  r->material.color = colour;
  // The colour is copied here, so passing the address of a constant local to the caller is enough.
  // Without a glow the material keeps its default emission.
  if (glow) r->material.emission = *glow;
  return o;
}

// A wheel: a cylinder turned onto its side (axis along x), with a lighter hub.
void wheel(eng::SceneObject* parent, const std::string& name, Vec3 position, float diameter, float width) {
  constexpr Color kTyre{0.1f, 0.1f, 0.11f, 1};
  constexpr Color kHub{0.7f, 0.72f, 0.76f, 1};
  // The cylinder mesh is two units long along its axis, hence width / 2: for a width of 0.34 the
  // scale is 0.17. The turn of 90 degrees about z then lays that axis along x.
  eng::SceneObject* w = part(parent, name, eng::MeshKind::Cylinder, position, {diameter, width / 2, diameter},
                             kTyre, {0, 0, 90});
  // The hub is a child of the tyre and inherits its turn and scale, so its numbers are
  // proportions: half the diameter, and 4 percent longer. On a tyre 0.34 wide it sticks out by
  // about 0.007 on each side, enough to be seen.
  part(w, "Hub", eng::MeshKind::Cylinder, {0, 0, 0}, {0.5f, 1.04f, 0.5f}, kHub);
}

// A vehicle's name and line under the show piece; it shows and hides with its vehicle.
void nameTag(eng::SceneObject* vehicle, const std::string& name, const std::string& line, Color accent) {
  // Making the canvas a child of the vehicle is what ties the two together: switching the vehicle
  // off takes its tag along with no extra code. The order of -1 places it behind the menu's
  // canvas, so a panel with a backdrop covers it.
  eng::UiCanvas* canvas = eng::ui::makeCanvas("NameTag", -1, vehicle);
  // Under the turntable's front edge; placed from the screen's centre, as the show piece is, so
  // that it stays under it on any screen shape.
  eng::UiImage* pill = rounded(canvas, "Plate", Place::at({0.5f, 0.5f}, {0, 150}, {380, 70}), kPill);
  // The plate floats over the area used for dragging the vehicle, so it must not catch the
  // pointer.
  pill->raycastTarget = false;
  label(pill, "VehicleName", Place::at({0.5f, 0}, {0, 3}, {360, 40}), name, 34, accent, true);
  label(pill, "VehicleLine", Place::at({0.5f, 0}, {0, 42}, {360, 24}), line, 19, kInk);
}

// Vehicle 0, the free starter: an orange buggy with a robot head.
eng::SceneObject* rover(eng::SceneObject* parent) {
  constexpr Color kBody{0.96f, 0.55f, 0.12f, 1};
  constexpr Color kHead{0.26f, 0.28f, 0.32f, 1};
  constexpr Color kVisor{0.1f, 0.9f, 1, 1};
  constexpr Color kLamp{1, 0.9f, 0.5f, 1};
  constexpr Color kAntenna{1, 0.25f, 0.2f, 1};
  eng::SceneObject* v = eng::SceneObject::create("vahicle0", parent);
  // The parts are laid out with the front towards positive z, as are those of the wheeled vehicles
  // below; the lamps and the visor are on that side.
  part(v, "Chassis", eng::MeshKind::Box, {0, 0.45f, 0}, {1.5f, 0.2f, 2.6f}, kHead);
  part(v, "Body", eng::MeshKind::Box, {0, 0.75f, 0.1f}, {1.6f, 0.5f, 2.2f}, kBody);
  part(v, "Head", eng::MeshKind::Box, {0, 1.28f, -0.25f}, {1.1f, 0.6f, 0.9f}, kHead);
  // The colour serves twice, as surface and as glow, so the visor stays bright whatever light
  // falls on it.
  part(v, "Visor", eng::MeshKind::Box, {0, 1.32f, 0.21f}, {0.9f, 0.2f, 0.04f}, kVisor, {}, &kVisor);
  part(v, "LampL", eng::MeshKind::Sphere, {-0.5f, 0.8f, 1.2f}, {0.26f, 0.26f, 0.26f}, kLamp, {}, &kLamp);
  part(v, "LampR", eng::MeshKind::Sphere, {0.5f, 0.8f, 1.2f}, {0.26f, 0.26f, 0.26f}, kLamp, {}, &kLamp);
  part(v, "Antenna", eng::MeshKind::Cylinder, {0.4f, 1.85f, -0.5f}, {0.05f, 0.3f, 0.05f}, kHead);
  part(v, "AntennaTip", eng::MeshKind::Sphere, {0.4f, 2.18f, -0.5f}, {0.14f, 0.14f, 0.14f}, kAntenna, {},
       &kAntenna);
  // Two loops place one wheel at each combination of side and axle. The centre height of 0.42 is
  // half the diameter of 0.84, so the tyres just touch the vehicle's local ground at 0. Striker
  // (0.36 for 0.72) and titan (0.48 for 0.96) keep the same rule; a new diameter needs a new
  // height.
  for (float x : {-0.92f, 0.92f})
    for (float z : {-0.85f, 0.85f}) wheel(v, "Wheel", {x, 0.42f, z}, 0.84f, 0.34f);
  nameTag(v, "ROVER", "The trusty starter buggy", kGold);
  return v;
}

// Vehicle 1: a low red sports car with a rear wing.
eng::SceneObject* striker(eng::SceneObject* parent) {
  constexpr Color kBody{0.86f, 0.12f, 0.16f, 1};
  constexpr Color kGlass{0.08f, 0.1f, 0.16f, 1};
  constexpr Color kStripe{0.97f, 0.97f, 0.97f, 1};
  constexpr Color kTail{1, 0.15f, 0.1f, 1};
  eng::SceneObject* v = eng::SceneObject::create("vahicle1", parent);
  part(v, "Body", eng::MeshKind::Box, {0, 0.55f, 0}, {1.8f, 0.4f, 3.6f}, kBody);
  part(v, "Nose", eng::MeshKind::Box, {0, 0.45f, 1.95f}, {1.7f, 0.22f, 0.5f}, kBody);
  part(v, "Cabin", eng::MeshKind::Box, {0, 0.95f, -0.2f}, {1.35f, 0.42f, 1.5f}, kGlass);
  // The body's top is at 0.55 + 0.2 = 0.75. The stripe, 0.03 thick around 0.76, reaches 0.775, so
  // it shows above the paint instead of lying in the same plane.
  part(v, "Stripe", eng::MeshKind::Box, {0, 0.76f, 0.4f}, {0.34f, 0.03f, 2.6f}, kStripe);
  part(v, "WingPostL", eng::MeshKind::Box, {-0.6f, 0.92f, -1.6f}, {0.08f, 0.35f, 0.12f}, kGlass);
  part(v, "WingPostR", eng::MeshKind::Box, {0.6f, 0.92f, -1.6f}, {0.08f, 0.35f, 0.12f}, kGlass);
  part(v, "Wing", eng::MeshKind::Box, {0, 1.12f, -1.65f}, {1.9f, 0.07f, 0.45f}, kBody);
  // The body ends at z = -1.8, and the tail lights, 0.04 thick around -1.81, stick out behind it
  // by 0.03.
  part(v, "TailL", eng::MeshKind::Box, {-0.6f, 0.6f, -1.81f}, {0.4f, 0.1f, 0.04f}, kTail, {}, &kTail);
  part(v, "TailR", eng::MeshKind::Box, {0.6f, 0.6f, -1.81f}, {0.4f, 0.1f, 0.04f}, kTail, {}, &kTail);
  for (float x : {-0.95f, 0.95f})
    for (float z : {-1.15f, 1.15f}) wheel(v, "Wheel", {x, 0.36f, z}, 0.72f, 0.32f);
  nameTag(v, "STRIKER", "Low, red and very fast", {1, 0.42f, 0.38f, 1});
  return v;
}

// Vehicle 2: a blue heavy truck on six wheels.
eng::SceneObject* titan(eng::SceneObject* parent) {
  constexpr Color kCab{0.16f, 0.42f, 0.9f, 1};
  constexpr Color kCargo{0.62f, 0.66f, 0.72f, 1};
  constexpr Color kFrame{0.18f, 0.19f, 0.22f, 1};
  constexpr Color kGlass{0.55f, 0.85f, 1, 1};
  constexpr Color kChrome{0.82f, 0.84f, 0.88f, 1};
  eng::SceneObject* v = eng::SceneObject::create("vahicle2", parent);
  part(v, "Frame", eng::MeshKind::Box, {0, 0.62f, -0.2f}, {1.7f, 0.3f, 4.4f}, kFrame);
  part(v, "Cab", eng::MeshKind::Box, {0, 1.35f, 1.35f}, {2.0f, 1.3f, 1.3f}, kCab);
  part(v, "Windshield", eng::MeshKind::Box, {0, 1.6f, 2.01f}, {1.7f, 0.5f, 0.04f}, kGlass, {}, &kGlass);
  part(v, "Grill", eng::MeshKind::Box, {0, 0.95f, 2.02f}, {1.4f, 0.35f, 0.05f}, kChrome);
  part(v, "Cargo", eng::MeshKind::Box, {0, 1.55f, -1.0f}, {2.1f, 1.6f, 2.8f}, kCargo);
  // The band is the cargo box again with 0.04 added to its width and length, so it wraps round the
  // box as a stripe with 0.02 showing on each side.
  part(v, "CargoBand", eng::MeshKind::Box, {0, 1.55f, -1.0f}, {2.14f, 0.3f, 2.84f}, kCab);
  part(v, "StackL", eng::MeshKind::Cylinder, {-0.85f, 2.1f, 0.6f}, {0.16f, 0.5f, 0.16f}, kChrome);
  part(v, "StackR", eng::MeshKind::Cylinder, {0.85f, 2.1f, 0.6f}, {0.16f, 0.5f, 0.16f}, kChrome);
  // Two sides with three axles each: one under the cab at 1.35 and a close pair under the cargo at
  // -0.75 and -1.75.
  for (float x : {-1.0f, 1.0f})
    for (float z : {1.35f, -0.75f, -1.75f}) wheel(v, "Wheel", {x, 0.48f, z}, 0.96f, 0.4f);
  nameTag(v, "TITAN", "Six wheels, zero fear", {0.45f, 0.7f, 1, 1});
  return v;
}

// Vehicle 3: a purple hover jet with glowing thrusters; it floats above the turntable.
eng::SceneObject* phantom(eng::SceneObject* parent) {
  constexpr Color kHull{0.5f, 0.26f, 0.86f, 1};
  constexpr Color kWing{0.2f, 0.16f, 0.3f, 1};
  constexpr Color kCockpit{0.3f, 0.95f, 1, 1};
  constexpr Color kCockpitGlow{0.05f, 0.35f, 0.4f, 1};
  constexpr Color kFlame{1, 0.55f, 0.15f, 1};
  constexpr Color kPad{0.2f, 1, 0.95f, 1};
  eng::SceneObject* v = eng::SceneObject::create("vahicle3", parent);
  // A capsule stands upright by default; 90 degrees about x lays it along z, the direction of
  // travel. Its scale is applied before the turn, so the 1.7 in the y place sets the hull's
  // length. The thrusters are turned in the same way.
  part(v, "Hull", eng::MeshKind::Capsule, {0, 1.25f, 0}, {1.0f, 1.7f, 1.0f}, kHull, {90, 0, 0});
  part(v, "Wings", eng::MeshKind::Box, {0, 1.15f, -0.4f}, {3.6f, 0.1f, 1.1f}, kWing);
  part(v, "WingTipL", eng::MeshKind::Box, {-1.8f, 1.3f, -0.5f}, {0.08f, 0.4f, 0.8f}, kHull);
  part(v, "WingTipR", eng::MeshKind::Box, {1.8f, 1.3f, -0.5f}, {0.08f, 0.4f, 0.8f}, kHull);
  part(v, "Fin", eng::MeshKind::Box, {0, 1.85f, -1.25f}, {0.1f, 0.8f, 0.8f}, kWing);
  // The glow is a darker tone of the surface colour, so the cockpit shines less strongly than the
  // flames and pads, which glow in their full colour.
  part(v, "Cockpit", eng::MeshKind::Sphere, {0, 1.6f, 0.55f}, {0.7f, 0.5f, 1.1f}, kCockpit, {},
       &kCockpitGlow);
  part(v, "ThrusterL", eng::MeshKind::Cylinder, {-0.55f, 1.05f, -1.55f}, {0.42f, 0.25f, 0.42f}, kWing,
       {90, 0, 0});
  part(v, "ThrusterR", eng::MeshKind::Cylinder, {0.55f, 1.05f, -1.55f}, {0.42f, 0.25f, 0.42f}, kWing,
       {90, 0, 0});
  part(v, "FlameL", eng::MeshKind::Sphere, {-0.55f, 1.05f, -1.85f}, {0.3f, 0.3f, 0.3f}, kFlame, {}, &kFlame);
  part(v, "FlameR", eng::MeshKind::Sphere, {0.55f, 1.05f, -1.85f}, {0.3f, 0.3f, 0.3f}, kFlame, {}, &kFlame);
  // The pads are the lowest parts: centred at 0.55 and very thin, they leave a clear space
  // beneath, which is what makes the jet seem to hover without any movement code.
  part(v, "PadL", eng::MeshKind::Cylinder, {-1.2f, 0.55f, -0.3f}, {0.8f, 0.04f, 0.8f}, kPad, {}, &kPad);
  part(v, "PadR", eng::MeshKind::Cylinder, {1.2f, 0.55f, -0.3f}, {0.8f, 0.04f, 0.8f}, kPad, {}, &kPad);
  nameTag(v, "PHANTOM", "Hover jet of the future", {0.78f, 0.6f, 1, 1});
  return v;
}

// What the stage hands to the menu: the group that dragging turns, and the vehicles in the order
// of their numbers, which is the order of the prices as well.
struct Stage {
  eng::SceneObject* vehicles = nullptr;  // the turntable's top: every show piece stands on it
  std::vector<eng::SceneObject*> pieces;
};

// The garage: ground, a lit turntable with the four vehicles, a few props around it, the sun and
// the camera with its slowly turning target.
Stage buildStage() {
  Stage stage;
  eng::SceneObject* cameraObject = eng::SceneObject::create("Main Camera");
  cameraObject->tag = eng::Camera::kMainTag;
  // This is just the starting view. The position comes before lookAt, which aims from where the
  // camera stands; the follow component added further down takes over from there.
  cameraObject->transform().localPosition = {0, 3.2f, -9};
  cameraObject->transform().lookAt({0, 0.2f, 0});
  auto* camera = cameraObject->addComponent<eng::Camera>();
  camera->backgroundColor = {0.1f, 0.13f, 0.22f, 1};
  camera->fieldOfView = 50;

  eng::SceneObject* sun = eng::SceneObject::create("Sun");
  sun->transform().setEulerAngles({52, -38, 0});
  auto* light = sun->addComponent<eng::Light>();
  light->intensity = 1.1f;
  light->color = {1, 0.96f, 0.9f, 1};

  part(nullptr, "Ground", eng::MeshKind::Plane, {0, 0, 0}, {8, 1, 8}, {0.2f, 0.23f, 0.3f, 1});
  constexpr Color kRimGlow{0.6f, 0.42f, 0.05f, 1};
  part(nullptr, "TurntableRim", eng::MeshKind::Cylinder, {0, 0.06f, 0}, {6.4f, 0.06f, 6.4f}, kGold, {},
       &kRimGlow);
  part(nullptr, "Turntable", eng::MeshKind::Cylinder, {0, 0.12f, 0}, {6.0f, 0.1f, 6.0f},
       {0.3f, 0.33f, 0.4f, 1});

  // Props of the garage, well outside the camera's circle.
  constexpr Color kCrate{0.55f, 0.4f, 0.24f, 1};
  constexpr Color kCone{1, 0.45f, 0.1f, 1};
  constexpr Color kTyre{0.12f, 0.12f, 0.13f, 1};
  constexpr Color kPillar{0.36f, 0.4f, 0.5f, 1};
  constexpr Color kLampGlow{0.9f, 0.85f, 0.6f, 1};
  // Each pillar's root stays at the centre and is only turned, while its parts are pushed 17 units
  // out. The steps of 45 degrees thus spread eight pillars evenly round a circle without any sine
  // or cosine; i = 2 stands a quarter turn from i = 0.
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 45.0f;
    eng::SceneObject* pillar = eng::SceneObject::create("Pillar");
    pillar->transform().setLocalEulerAngles({0, a, 0});
    part(pillar, "Column", eng::MeshKind::Box, {0, 3, 17}, {1.2f, 6, 1.2f}, kPillar);
    // The column is 1.2 deep, so its inner face lies at 17 - 0.6 = 16.4. The lamp, 0.1 deep around
    // 16.35, ends exactly there and hangs on the side that faces the turntable.
    part(pillar, "Lamp", eng::MeshKind::Box, {0, 5.2f, 16.35f}, {0.9f, 0.25f, 0.1f}, kLampGlow, {},
         &kLampGlow);
  }
  part(nullptr, "CrateA", eng::MeshKind::Box, {7.5f, 0.7f, 6}, {1.4f, 1.4f, 1.4f}, kCrate, {0, 20, 0});
  part(nullptr, "CrateB", eng::MeshKind::Box, {8.6f, 0.5f, 4.6f}, {1, 1, 1}, kCrate, {0, -15, 0});
  // Stacked on the first crate: that one is 1.4 high and stands on the ground, so this one, 1
  // high, has its centre at 1.4 + 0.5 = 1.9.
  part(nullptr, "CrateC", eng::MeshKind::Box, {7.9f, 1.9f, 5.9f}, {1, 1, 1}, kCrate, {0, 40, 0});
  // A pile of three tyres. Each is 0.4 thick, twice its scale of 0.2, and the step of 0.42 leaves
  // a slit of 0.02 between them so they can be told apart.
  for (int i = 0; i < 3; ++i)
    part(nullptr, "Tyres", eng::MeshKind::Cylinder, {-8, 0.2f + 0.42f * i, 5}, {1.5f, 0.2f, 1.5f}, kTyre);
  part(nullptr, "TyresB", eng::MeshKind::Cylinder, {-9.4f, 0.2f, 3.9f}, {1.5f, 0.2f, 1.5f}, kTyre);
  for (Vec3 p :
       {Vec3{-6, 0.45f, -7}, Vec3{-4.5f, 0.45f, -8}, Vec3{6.5f, 0.45f, -6.5f}, Vec3{5, 0.45f, -8.5f}})
    part(nullptr, "Cone", eng::MeshKind::Cylinder, p, {0.5f, 0.45f, 0.5f}, kCone);
  part(nullptr, "ToolBench", eng::MeshKind::Box, {-7, 0.6f, 12}, {4, 1.2f, 1.2f}, {0.3f, 0.34f, 0.42f, 1},
       {0, -30, 0});
  part(nullptr, "ToolBoard", eng::MeshKind::Box, {-7.3f, 2.3f, 12.5f}, {4, 2, 0.1f}, {0.2f, 0.45f, 0.7f, 1},
       {0, -30, 0});

  // The camera follows the turn of its current target: it circles the turntable as the rig
  // spins, and glides between the rig's two viewpoints (a low and a higher one further round).
  eng::SceneObject* rig = eng::SceneObject::create("CameraRig");
  // At 8 degrees a second, a full round takes 360 / 8 = 45 seconds.
  rig->addComponent<ShowcaseSpin>()->degreesPerSecond = 8;
  // Both viewpoints are children of the rig and so share its turn, staying 35 degrees apart all
  // the way round. Without that parent the camera would have no turn to follow.
  eng::SceneObject* low = eng::SceneObject::create("CameraSpotLow", rig);
  low->transform().localPosition = {0, 0.2f, 0};
  eng::SceneObject* high = eng::SceneObject::create("CameraSpotHigh", rig);
  high->transform().localPosition = {0, 0.5f, 0};
  high->transform().setLocalEulerAngles({0, 35, 0});
  auto* follow = cameraObject->addComponent<gb::SmoothFollowMainMenu>();
  follow->target = {low, high};
  follow->distance = 10.5f;
  follow->height = 3.4f;
  follow->targetSwitchTime = 6;

  eng::SceneObject* vehicles = eng::SceneObject::create("vahicles");
  vehicles->transform().localPosition = {0, 0.17f, 0};
  // The vehicles' front points to positive z and the camera starts on the negative side. Of the
  // 215 degrees, 180 turn the front towards it and the other 35 show it at an angle.
  vehicles->transform().setLocalEulerAngles({0, 215, 0});
  stage.vehicles = vehicles;
  // The position in this list is the vehicle's number, and the controller's price list is read by
  // the same number. A new vehicle has to be added at the same place in both.
  stage.pieces = {rover(vehicles), striker(vehicles), titan(vehicles), phantom(vehicles)};
  // Starts at 1, so the free starter is the one on show. The vehicles stand on the same spot and
  // would run into each other if more than one were active.
  for (size_t i = 1; i < stage.pieces.size(); ++i) stage.pieces[i]->setActive(false);
  return stage;
}

// ---- panels

void buildSplash(eng::UiCanvas* canvas, MenuController* menu) {
  eng::UiImage* panel =
      eng::ui::makePanel(canvas, "SplashLoadingPanel", Place::fill(), {0.05f, 0.06f, 0.1f, 1});
  menu->SplashLoadingPanel = &panel->gameObject();
  // A band across the screen's middle holding the logo and the tagline, the emblem over its top edge.
  eng::ui::makePanel(panel, "Glow", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 30}, {0, 300}},
                     {0.1f, 0.12f, 0.2f, 1});
  // The emblem: a gold gear-like block with a bolt of light through it.
  eng::UiImage* emblem = rounded(panel, "Emblem", Place::center({150, 150}, {0, -120}), kGold);
  // The inset of 22 leaves a gold ring and a dark square of 150 - 44 = 106, in which the bolt, 96
  // high, just fits.
  rounded(emblem, "Core", Place::fill(22), {0.12f, 0.14f, 0.22f, 1});
  rounded(emblem, "Bolt", Place::center({24, 96}), kGold);
  // One tooth for each side. A tooth is 28 deep and pushed out by 16, so 12 units stay over the
  // block and the two read as one shape.
  for (Place p : {Place::at({0.5f, 0}, {0, -16}, {40, 28}), Place::at({0.5f, 1}, {0, 16}, {40, 28}),
                  Place::at({0, 0.5f}, {-16, 0}, {28, 40}), Place::at({1, 0.5f}, {16, 0}, {28, 40})})
    rounded(emblem, "Tooth", p, kGold);
  label(panel, "Logo", Place::center({900, 110}, {0, 40}), "GEARBOLT", 104, kWhite, true);
  label(panel, "Tagline", Place::center({900, 40}, {0, 112}), "ROBOT  \u2022  RACE  \u2022  TRANSFORM", 28,
        kGold, true);
  label(panel, "Studio", Place::at({0.5f, 1}, {0, -40}, {900, 30}), "A Gearbolt Garage game", 22, kMuted);
  panel->gameObject().setActive(false);
}

void buildLoading(eng::UiCanvas* canvas, MenuController* menu) {
  eng::UiImage* panel = eng::ui::makePanel(canvas, "LoadingPanel", Place::fill(), {0.06f, 0.08f, 0.14f, 1});
  menu->LoadingPanel = &panel->gameObject();
  label(panel, "Logo", Place::at({0.5f, 0}, {0, 150}, {900, 100}), "GEARBOLT", 84, kGold, true);
  label(panel, "Heading", Place::at({0.5f, 0}, {0, 300}, {900, 50}), "Warming up the engines\u2026", 34,
        kWhite, true);
  constexpr float kBarWidth = 640;
  eng::UiImage* track =
      rounded(panel, "LoadingTrack", Place::at({0.5f, 0}, {0, 376}, {kBarWidth + 8, 36}), kPill);
  // Starts with no width and is anchored at the left, so it grows to the right. The track is 8
  // wider than the full bar and 8 higher than the fill, which leaves an even border of 4 once the
  // bar is full.
  eng::UiImage* fill = rounded(track, "LoadingFill", Place::at({0, 0.5f}, {4, 0}, {0, 28}), kGold);
  eng::UiText* percent =
      label(panel, "LoadingPercent", Place::at({0.5f, 0}, {0, 424}, {200, 36}), "0%", 26, kMuted, true);
  auto* bar = panel->gameObject().addComponent<LoadingBar>();
  // The bar changes the size of the rectangle and not the image, so it is given that component. At
  // half time it sets 640 * 0.5 = 320.
  bar->fill = fill->gameObject().getComponent<eng::UiRect>();
  bar->percent = percent;
  bar->fullWidth = kBarWidth;
  // Paces the drawing only: reaching 100% here does not end the loading.
  bar->seconds = 6;
  label(panel, "Tip", Place::at({0.5f, 1}, {0, -110}, {1000, 34}),
        "Tip: drag the vehicle in the garage to turn it around.", 24, kInk);
  panel->gameObject().setActive(false);
}

void buildMain(eng::UiCanvas* canvas, MenuController* menu) {
  eng::UiImage* panel = eng::ui::makePanel(canvas, "mainPnl", Place::fill(), Color::clear());
  menu->mainPnl = &panel->gameObject();
  // A shade behind the menu's column, the screen's full height, fading out at its right edge.
  constexpr float kShadeWidth = 456, kFadeWidth = 48, kShadeAlpha = 0.55f;
  constexpr int kFadeSteps = 12;
  // Strips are anchored to the screen's left edge from top to bottom, so they keep the full height
  // on any screen. They are decoration and let the pointer through.
  auto shadeStrip = [&](const std::string& name, float x, float width, float alpha) {
    eng::UiImage* strip = eng::ui::makePanel(panel, name, {{0, 0}, {0, 1}, {0, 0.5f}, {x, 0}, {width, 0}},
                                             {0.02f, 0.03f, 0.07f, alpha});
    strip->raycastTarget = false;
  };
  shadeStrip("SideShade", 0, kShadeWidth, kShadeAlpha);
  // The fade is made of 12 strips, each 48 / 12 = 4 wide. Dividing by 13 and not 12 keeps both
  // ends smooth: the first strip has 0.55 * 12 / 13, about 0.51, already below the solid part, and
  // the last has 0.55 / 13, about 0.04, so it is still above nothing.
  for (int i = 0; i < kFadeSteps; ++i)
    shadeStrip("SideShadeFade", kShadeWidth + i * kFadeWidth / kFadeSteps, kFadeWidth / kFadeSteps,
               kShadeAlpha * static_cast<float>(kFadeSteps - i) / (kFadeSteps + 1));
  label(panel, "Logo", Place::at({0, 0}, {56, 36}, {400, 96}), "GEARBOLT", 72, kGold, true,
        eng::UiHAlign::Left);
  label(panel, "Tagline", Place::at({0, 0}, {60, 124}, {420, 30}), "Robot racing action", 24, kInk, false,
        eng::UiHAlign::Left);
  menu->mainCoinTxt = coinDisplay(panel, "mainCoinTxt");

  eng::UiButton* play =
      button(panel, "gotoVahicleSelection", Place::at({0, 0}, {56, 196}, {348, 104}), "PLAY", kGo, 50);
  clicks(play, menu);
  play->onClick.add(menu, &MenuController::gotoVahicleSelection);
  eng::UiButton* settings =
      button(panel, "settingBtn", Place::at({0, 0}, {56, 318}, {348, 72}), "SETTINGS", kBlue, 30);
  clicks(settings, menu);
  settings->onClick.add(menu, &MenuController::settingBtn);
  // The two small buttons share one row and line up with the wide ones: 168 + 12 + 168 = 348.
  eng::UiButton* rate =
      button(panel, "rateUsBtn", Place::at({0, 0}, {56, 406}, {168, 64}), "RATE US", kPurple, 24);
  clicks(rate, menu);
  rate->onClick.add(menu, &MenuController::rateUsBtn);
  eng::UiButton* more =
      button(panel, "moreAppsBtn", Place::at({0, 0}, {236, 406}, {168, 64}), "MORE GAMES", kPurple, 22);
  clicks(more, menu);
  more->onClick.add(menu, &MenuController::moreAppsBtn);
  // On this panel too the press goes to exitBtnAction and not to QuitApp, which is bound only to
  // the QUIT button of the exit dialog.
  eng::UiButton* exit =
      button(panel, "exitBtnAction", Place::at({0, 0}, {56, 486}, {348, 64}), "EXIT", kSlate, 26);
  clicks(exit, menu, sfx::kBackClick);
  exit->onClick.add(menu, &MenuController::exitBtnAction);

  // The coin reward: a gold card under the balance.
  eng::UiButton* coins =
      bareButton(panel, "WatchVideoForCoins", Place::at({1, 0}, {-28, 100}, {230, 84}), kGold);
  badge(coins, "VideoBadge", Place::at({0, 0}, {10, 10}, {64, 26}), "VIDEO", kRed, kWhite);
  // The amount is just text. No number is passed to WatchVideoForCoins, so changing the caption
  // does not change the reward.
  label(coins, "Amount", Place::at({1, 0}, {-14, 6}, {140, 44}), "+500", 36, kDark, true,
        eng::UiHAlign::Right);
  label(coins, "Caption", Place::at({0.5f, 1}, {0, -6}, {220, 28}), "FREE COINS", 22, {0.35f, 0.2f, 0, 1},
        true);
  clicks(coins, menu);
  coins->onClick.add(menu, &MenuController::WatchVideoForCoins);
}

// A control whose visibility the controller switches (the field's object, bound to the operation
// too) with the operation-named button as its face.
eng::UiButton* switchedControl(Parent panel, const std::string& fieldName, const std::string& opName,
                               const Place& where, const std::string& text, Color fill, MenuController* menu,
                               void (MenuController::*op)()) {
  // The clear frame carries the field's name and the visible button inside carries the operation's
  // name. The controller is given the frame's button, and since the face is a child of that frame,
  // hiding the frame's object hides both.
  eng::UiImage* frame = eng::ui::makePanel(panel, fieldName, where, Color::clear());
  auto* outer = frame->gameObject().addComponent<eng::UiButton>();
  outer->onClick.add(menu, op);
  eng::UiButton* face = button(frame, opName, Place::fill(), text, fill, 30);
  clicks(face, menu);
  face->onClick.add(menu, op);
  return outer;
}

void buildVehicles(eng::UiCanvas* canvas, MenuController* menu, eng::SceneObject* showPieces) {
  eng::UiImage* panel = eng::ui::makePanel(canvas, "VahicleSelectPnl", Place::fill(), Color::clear());
  menu->VahicleSelectPnl = &panel->gameObject();
  // Dragging across the middle of the screen turns the vehicles. The area sits one unit below
  // the canvas origin so that the rotation axis it gives (x, -y, 0) is the world's up axis.
  eng::UiImage* dragArea =
      eng::ui::makePanel(panel, "DragArea", Place::fill(170, 130, 170, 240), Color::clear());
  dragArea->gameObject().transform().localPosition = {0, -1, 0};
  auto* drag = dragArea->gameObject().addComponent<gb::dragRotation>();
  // Turns the group and not a single vehicle, so the angle the player has chosen is kept when the
  // next vehicle comes up.
  drag->player = showPieces;
  drag->speed = 12;
  backButton(panel, menu);
  title(panel, "CHOOSE YOUR RIDE", "Drag the vehicle to turn it");
  menu->vahicleCoinTxt = coinDisplay(panel, "vahicleCoinTxt");

  eng::UiButton* previous = button(panel, "PreviousCharacter", Place::at({0, 0.5f}, {40, -40}, {96, 130}),
                                   "\u00AB", {0.15f, 0.18f, 0.26f, 0.9f}, 72);
  // The arrows and their click use the swoosh in place of the plain click, to go with the change
  // of vehicle.
  clicks(previous, menu, sfx::kSwoosh);
  previous->onClick.add(menu, &MenuController::PreviousCharacter);
  eng::UiButton* next = button(panel, "NextCharacter", Place::at({1, 0.5f}, {-40, -40}, {96, 130}), "\u00BB",
                               {0.15f, 0.18f, 0.26f, 0.9f}, 72);
  clicks(next, menu, sfx::kSwoosh);
  next->onClick.add(menu, &MenuController::NextCharacter);

  // The message line under the title: a dark pill with the text.
  eng::SceneObject* message = eng::SceneObject::create("warnningEnoughCoinVahicleTxt", &panel->gameObject());
  // The message spans 84 to 130 and so lies over the subtitle at 86 to 118. Its background is
  // fully opaque for that reason; with any transparency the two lines would show through each
  // other.
  eng::ui::place(*message, Place::at({0.5f, 0}, {0, 84}, {640, 46}));
  auto* messageBack = message->addComponent<eng::UiImage>();
  messageBack->color = {0.05f, 0.06f, 0.1f, 1};
  messageBack->sprite = "rounded";
  messageBack->raycastTarget = false;
  auto* messageText = message->addComponent<eng::UiText>();
  messageText->fontSize = 26;
  messageText->bold = true;
  messageText->color = kGold;
  messageText->hAlign = eng::UiHAlign::Center;
  messageText->vAlign = eng::UiVAlign::Middle;
  menu->warnningEnoughCoinVahicleTxt = messageText;
  message->setActive(false);

  // The price and the actions under the name plate, placed from the screen's centre as it is.
  eng::UiImage* price = rounded(panel, "VahiclePrice", Place::at({0.5f, 0.5f}, {0, 213}, {230, 44}), kPill);
  menu->VahiclePrice = &price->gameObject();
  coinIcon(price, Place::at({0, 0.5f}, {10, 0}, {34, 34}));
  menu->VahiclePriceText = label(price, "VahiclePriceText", Place::fill(54, 0, 16, 0), "0", 28, kGold, true);

  // SELECT is centred and covers -160 to 160, which overlaps both buttons below. It is the choice
  // for an owned vehicle and they are the choices for one that is not, so it should not be visible
  // along with them.
  menu->SelectBtn =
      switchedControl(panel, "SelectBtn", "selectVahicleBtn", Place::at({0.5f, 0.5f}, {0, 272}, {320, 64}),
                      "SELECT", kGo, menu, &MenuController::selectVahicleBtn);
  // BUY and the video offer sit side by side: BUY covers -320 to -20 and the offer 20 to 320,
  // leaving 40 between them.
  menu->buyBtn =
      switchedControl(panel, "buyBtn", "buyVahicleBtn", Place::at({0.5f, 0.5f}, {-170, 272}, {300, 64}),
                      "BUY", kGo, menu, &MenuController::buyVahicleBtn);
  menu->WatchVideoForCharacter =
      switchedControl(panel, "WatchVideoForCharacter", "WatchVideoForCharacterUnlock",
                      Place::at({0.5f, 0.5f}, {170, 272}, {300, 64}), "FREE BY VIDEO", kPurple, menu,
                      &MenuController::WatchVideoForCharacterUnlock);
  panel->gameObject().setActive(false);
}

// Text and accent colour of one episode card. The pointers refer to string literals, which last
// for the whole program, so nothing has to be freed.
struct Episode {
  const char* name;
  const char* line;
  Color colour;
};

void buildEpisodes(eng::UiCanvas* canvas, MenuController* menu) {
  eng::UiImage* panel = eng::ui::makePanel(canvas, "EpisodeSelectionPanel", Place::fill(), kShade);
  menu->EpisodeSelectionPanel = &panel->gameObject();
  backButton(panel, menu);
  title(panel, "SELECT EPISODE", "Three worlds, five levels each");
  const std::array<Episode, 3> episodes = {{{"CITY RUSH", "Streets and rooftops", {0.2f, 0.55f, 0.95f, 1}},
                                            {"DUST STORM", "Canyons and ruins", {0.93f, 0.52f, 0.15f, 1}},
                                            {"NEON HARBOR", "Docks after dark", {0.62f, 0.34f, 0.95f, 1}}}};
  for (int i = 0; i < 3; ++i) {
    const Episode& e = episodes[static_cast<size_t>(i)];
    // The episode passed to gotoLevelSelection counts from 1, as does the button's name, while the
    // table and the position use the zero-based i.
    const int number = i + 1;
    // The cards are 320 wide and 360 apart, so their centres fall at -360, 0 and 360 with gaps of
    // 40.
    eng::UiButton* b = bareButton(panel, "gotoLevelSelection" + std::to_string(number),
                                  Place::center({320, 380}, {(i - 1) * 360.0f, 40}), e.colour);
    // The large bottom inset of 110 leaves a strip of the episode's own colour uncovered. The name
    // and the line go on the button itself, in that strip, and not on the dark face.
    eng::UiImage* face = rounded(b, "Face", Place::fill(4, 4, 4, 110), {0.09f, 0.11f, 0.18f, 1});
    label(face, "Episode", Place::at({0.5f, 0}, {0, 22}, {300, 30}), "EPISODE", 24, kMuted, true);
    label(face, "Number", Place::at({0.5f, 0}, {0, 56}, {300, 150}), std::to_string(number), 140, e.colour,
          true);
    label(b, "Name", Place::at({0.5f, 1}, {0, -58}, {300, 42}), e.name, 34, kWhite, true);
    label(b, "Line", Place::at({0.5f, 1}, {0, -22}, {300, 30}), e.line, 22, kInk);
    clicks(b, menu);
    b->onClick.add(menu, &MenuController::gotoLevelSelection, number);
  }
  panel->gameObject().setActive(false);
}

// One marker of a level button: a face over the whole button with the level number and a caption.
eng::UiImage* marker(eng::UiButton* levelButton, const std::string& name, int level, Color face, Color ink,
                     const std::string& caption, Color captionInk) {
  // Every marker of a button covers the same area, so one at a time should be active. The inset of
  // 4 lets the button's own colour show as a rim.
  eng::UiImage* m = rounded(levelButton, name, Place::fill(4), face);
  label(m, "Level", Place::at({0.5f, 0}, {0, 16}, {180, 28}), "LEVEL", 22, ink, true);
  // Levels are handled from 0 and shown from 1: level 0 reads "1".
  label(m, "Number", Place::at({0.5f, 0}, {0, 40}, {180, 110}), std::to_string(level + 1), 96, ink, true);
  label(m, "Caption", Place::at({0.5f, 1}, {0, -20}, {180, 36}), caption, 24, captionInk, true);
  return m;
}

void buildLevels(eng::UiCanvas* canvas, MenuController* menu) {
  eng::UiImage* panel = eng::ui::makePanel(canvas, "LevelSelectPnl", Place::fill(), kShade);
  menu->LevelSelectPnl = &panel->gameObject();
  backButton(panel, menu);
  title(panel, "SELECT LEVEL", "Win a level to open the next one");
  menu->lvlCoinTxt = coinDisplay(panel, "lvlCoinTxt");

  constexpr Color kLockedFace{0.2f, 0.22f, 0.27f, 1};
  constexpr Color kClearedFace{0.12f, 0.5f, 0.27f, 1};
  constexpr Color kCurrentFace{1, 0.76f, 0.14f, 1};
  constexpr Color kVideoFace{0.42f, 0.26f, 0.78f, 1};
  // The markers are addressed by their child position, so the order in which they are created
  // below must not change and nothing may be added to the button before them.
  for (int i = 0; i < 5; ++i) {
    // Five buttons, 204 wide and 226 apart: centres run from (0 - 2) * 226 = -452 to 452, with
    // gaps of 22.
    eng::UiButton* b = bareButton(panel, "selectLevelBtn" + std::to_string(i),
                                  Place::center({204, 256}, {(i - 2) * 226.0f, 0}), kCardEdge);
    // Child 0: locked — grey, with a padlock.
    eng::UiImage* locked = marker(b, "Locked", i, kLockedFace, {0.55f, 0.58f, 0.65f, 1}, "LOCKED", kMuted);
    eng::UiImage* shackle = rounded(locked, "Shackle", Place::at({0.5f, 1}, {0, -80}, {28, 30}), kMuted);
    // No inset at the bottom, so the hole cuts the shackle open there and leaves an arch. The body
    // is created afterwards and overlaps it: the shackle starts 80 above the button's lower edge
    // and the body reaches up to 60 + 30 = 90, which hides the open ends.
    rounded(shackle, "Hole", Place::fill(6, 6, 6, 0), kLockedFace);
    rounded(locked, "Padlock", Place::at({0.5f, 1}, {0, -60}, {40, 30}), kMuted);
    // Child 1: cleared — green, with three gold stars' worth of dots.
    eng::UiImage* cleared = marker(b, "Cleared", i, kClearedFace, kWhite, "CLEARED", {0.75f, 1, 0.8f, 1});
    for (int s = 0; s < 3; ++s)
      rounded(cleared, "Star", Place::at({0.5f, 1}, {(s - 1) * 30.0f, -62}, {22, 22}), kGold);
    // Child 2: current — gold, "PLAY" and a "NEXT" badge.
    eng::UiImage* current = marker(b, "Current", i, kCurrentFace, kDark, "PLAY \u00BB", kDark);
    badge(current, "NextBadge", Place::at({0.5f, 0}, {0, -18}, {84, 30}), "NEXT", kRed, kWhite);
    // Until the controller sets the real progress, every level looks locked, and the button is
    // made non-interactable further down to match.
    locked->gameObject().setActive(true);
    cleared->gameObject().setActive(false);
    current->gameObject().setActive(false);
    // Child 3 (not on the first button): offered for a reward video.
    if (i > 0) {
      eng::UiImage* video = marker(b, "RewardVideo", i, kVideoFace, kWhite, "UNLOCK", kGold);
      badge(video, "VideoBadge", Place::at({0.5f, 0}, {0, -18}, {84, 30}), "VIDEO", kRed, kWhite);
      // The first button ends at child 2, so code that switches the video marker has to leave
      // level 0 out or check for the child.
      video->gameObject().setActive(false);
    }
    b->interactable = false;
    b->disabledTint = {0.8f, 0.8f, 0.8f, 1};  // a locked level stays solid, only darker
    clicks(b, menu);
    // Passes the zero-based level, the same number as its place in menu->levels, unlike the
    // episode buttons, which count from 1.
    b->onClick.add(menu, &MenuController::selectLevelBtn, i);
    menu->levels.emplace_back(b);
  }

  // The legend of the markers.
  struct Key {
    const char* text;
    Color colour;
  };
  // Uses the same colour constants as the markers, so the legend follows when a marker's colour is
  // changed.
  const std::array<Key, 4> keys = {{{"CLEARED", kClearedFace},
                                    {"NEXT TO PLAY", kCurrentFace},
                                    {"UNLOCK WITH VIDEO", kVideoFace},
                                    {"LOCKED", kLockedFace}}};
  eng::UiImage* legend = rounded(panel, "Legend", Place::at({0.5f, 0}, {0, 508}, {1080, 48}), kPill);
  legend->raycastTarget = false;
  for (int k = 0; k < 4; ++k) {
    const float x = 28 + k * 266.0f;
    rounded(legend, "Swatch", Place::at({0, 0.5f}, {x, 0}, {26, 26}), keys[static_cast<size_t>(k)].colour)
        ->raycastTarget = false;
    label(legend, "Key", Place::at({0, 0.5f}, {x + 36, 0}, {226, 30}), keys[static_cast<size_t>(k)].text, 20,
          kInk, true, eng::UiHAlign::Left);
  }

  eng::UiButton* play =
      button(panel, "gotoGamePlay", Place::at({0.5f, 0}, {0, 586}, {300, 74}), "CONTINUE \u00BB", kGo, 28);
  clicks(play, menu);
  play->onClick.add(menu, &MenuController::gotoGamePlay);
  panel->gameObject().setActive(false);
}

// A labelled volume slider row of the settings card.
eng::UiSlider* volumeRow(Parent card, const std::string& sliderName, const std::string& caption, float y) {
  // The label is 40 high and the slider 36, so the slider is set 2 lower to put both on one centre
  // line.
  label(card, caption, Place::at({0, 0}, {48, y}, {200, 40}), caption, 28, kWhite, true, eng::UiHAlign::Left);
  eng::UiSlider* slider =
      eng::ui::makeSlider(card, sliderName, Place::at({0, 0}, {250, y + 2}, {340, 36}), 0, 1, 1);
  slider->trackColor = {0.2f, 0.23f, 0.32f, 1};
  slider->fillColor = kGold;
  slider->handleColor = kWhite;
  return slider;
}

void buildSettings(eng::UiCanvas* canvas, MenuController* menu) {
  eng::UiImage* panel = eng::ui::makePanel(canvas, "settingPnl", Place::fill(), kShade);
  menu->settingPnl = &panel->gameObject();
  eng::UiImage* face = dialogCard(panel, "Card", Place::center({660, 460}, {0, -30}));
  label(face, "Title", Place::at({0.5f, 0}, {0, 24}, {600, 60}), "SETTINGS", 44, kWhite, true);
  menu->volumeSlider = volumeRow(face, "volumeSlider", "SOUND", 120);
  menu->volumeSlider->onValueChanged.add(menu, &MenuController::OnVolumeChange);
  menu->musicSlider = volumeRow(face, "musicSlider", "MUSIC", 200);
  menu->musicSlider->onValueChanged.add(menu, &MenuController::OnMusicVolumeChange);
  // Where the device's region asks for consent, the answer can be changed here too.
  const bool consent = gb::PrivacyConsent::required();
  // Alone, the privacy button is centred. With a second button it moves to -160 and the other goes
  // to 160; at 300 wide each, that leaves 20 between them.
  eng::UiButton* privacy =
      button(face, "Privacy", Place::at({0.5f, 0}, {consent ? -160.0f : 0.0f, 272}, {300, 56}),
             "PRIVACY POLICY", kSlate, 22);
  clicks(privacy, menu);
  privacy->onClick.add(menu, &MenuController::Privacy);
  if (consent) {
    eng::UiButton* choices =
        button(face, "AdChoices", Place::at({0.5f, 0}, {160, 272}, {300, 56}), "AD CHOICES", kSlate, 22);
    clicks(choices, menu);
    choices->onClick.addListener([] {
      // The controller is looked up at the time of the press and not stored when the panel is
      // built, so the lambda holds no pointer that could go stale. With no instance present, the
      // press does nothing beyond its click sound.
      if (gb::AdController* ads = gb::AdController::instance.get().get()) ads->ShowConsentDialog();
    });
  }
  eng::UiButton* done =
      button(face, "exitBtnAction", Place::at({0.5f, 1}, {0, -28}, {300, 76}), "DONE", kGo, 30);
  clicks(done, menu, sfx::kBackClick);
  done->onClick.add(menu, &MenuController::exitBtnAction);
  panel->gameObject().setActive(false);
}

void buildExit(eng::UiCanvas* canvas, MenuController* menu) {
  eng::UiImage* panel = eng::ui::makePanel(canvas, "ExitPanel", Place::fill(), kShade);
  menu->ExitPanel = &panel->gameObject();
  eng::UiImage* face = dialogCard(panel, "Card", Place::center({620, 330}, {0, -40}));
  label(face, "Title", Place::at({0.5f, 0}, {0, 34}, {560, 60}), "LEAVING ALREADY?", 44, kWhite, true);
  label(face, "Message", Place::at({0.5f, 0}, {0, 104}, {560, 64}),
        "Your garage and progress are saved.\nCome back soon!", 26, kMuted);
  // STAY goes through the shared back action and QUIT calls QuitApp directly. Mirrored at -145 and
  // 145 with a width of 260, they stand 30 apart.
  eng::UiButton* stay =
      button(face, "exitBtnAction", Place::at({0.5f, 1}, {-145, -36}, {260, 80}), "STAY", kGo, 30);
  clicks(stay, menu, sfx::kBackClick);
  stay->onClick.add(menu, &MenuController::exitBtnAction);
  eng::UiButton* quit =
      button(face, "QuitApp", Place::at({0.5f, 1}, {145, -36}, {260, 80}), "QUIT", kRed, 30);
  clicks(quit, menu);
  quit->onClick.add(menu, &MenuController::QuitApp);
  panel->gameObject().setActive(false);
}

void buildMainMenu() {
  // Comes first because the controller's vehicle list and the drag area need objects that the
  // stage creates.
  Stage stage = buildStage();

  auto* menu = eng::SceneObject::create("MenuController")->addComponent<MenuController>();
  for (eng::SceneObject* piece : stage.pieces) menu->vahicles.emplace_back(piece);
  // One price for each vehicle, in the order of the list above: the rover is free and the phantom,
  // number 3, costs 3000. Both lists must keep the same length.
  menu->vahiclePricesValue = {0, 500, 1500, 3000};
  menu->rateUsUrl = "https://gearbolt.example/rate";
  menu->moreAppsUrl = "https://gearbolt.example/games";
  menu->privacyUrl = "https://gearbolt.example/privacy";

  eng::UiCanvas* canvas = eng::ui::makeCanvas("MenuCanvas");
  // Panels become children of the canvas in this order, so the later ones lie over the earlier
  // ones. Loading and splash come last because they are opaque and have to cover whatever else is
  // open.
  buildMain(canvas, menu);
  buildVehicles(canvas, menu, stage.vehicles);
  buildEpisodes(canvas, menu);
  buildLevels(canvas, menu);
  buildSettings(canvas, menu);
  buildExit(canvas, menu);
  buildLoading(canvas, menu);
  buildSplash(canvas, menu);
  // The device's back key is every panel's back action.
  menu->gameObject().addComponent<BackKey>()->onBack.add(menu, &MenuController::exitBtnAction);
}

}  // namespace

// Stores the builder under the scene's name. No object is created here; buildMainMenu runs when
// the scene is built, and starts from nothing each time.
void registerMainMenu(eng::Runtime& runtime) {
  runtime.world().registerScene(kMainMenuSceneName, buildMainMenu);
}

}  // namespace content
