#include "content/gameplay/GameplayScene.h"

#include <array>
#include <string>
#include <vector>

#include "content/ads/DialogStyle.h"
#include "content/gameplay/CameraShakeMount.h"
#include "content/gameplay/CoinCounter.h"
#include "content/gameplay/DialogControlsLock.h"
#include "content/gameplay/Environment.h"
#include "content/gameplay/MoveStick.h"
#include "content/gameplay/SoundToggle.h"
#include "content/gameplay/WeaponEffects.h"
#include "content/kit/Palette.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiBuild.h"
#include "game/audio/PausePanelSoundHandler.h"
#include "game/gameplay/CustomEvents.h"
#include "game/gameplay/GamePlayHud.h"
#include "game/gameplay/HideObject.h"
#include "game/gameplay/LauncherMechanics_Handler.h"
#include "game/gameplay/LevelLoader.h"
#include "game/gameplay/Minmap.h"
#include "game/gameplay/Reference.h"
#include "game/gameplay/SelectedVehicle.h"
#include "game/gameplay/ShakeCamera.h"
#include "game/gameplay/ThirdPersonOrbitCam.h"
#include "game/state/PlayerPrefsKeys.h"
#include "services/controller/PlayerBuilder.h"
#include "services/controller/ThirdPersonCamera.h"
#include "services/controller/ThirdPersonPlayer.h"
#include "services/touch/DesktopControls.h"
#include "services/touch/TouchControls.h"

namespace content {
namespace {

using eng::Color;
using eng::SceneObject;
using eng::Vec3;
using eng::ui::Parent;
using eng::ui::Place;
using gb::GamePlayHud;
using services::controller::ThirdPersonPlayer;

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
constexpr Color kGo = dialog::kGo;
constexpr Color kShade{0.02f, 0.03f, 0.06f, 0.72f};

// The vehicles of the menu's list, in its order: the robot's and the car's colours.
struct Livery {
  Color robot;
  Color car;
};
constexpr std::array<Livery, 4> kLiveries{{{{0.96f, 0.55f, 0.12f, 1}, {0.96f, 0.55f, 0.12f, 1}},
                                           {{0.86f, 0.12f, 0.16f, 1}, {0.86f, 0.12f, 0.16f, 1}},
                                           {{0.16f, 0.42f, 0.9f, 1}, {0.16f, 0.42f, 0.9f, 1}},
                                           {{0.5f, 0.26f, 0.86f, 1}, {0.5f, 0.26f, 0.86f, 1}}}};

// Minimap: the frame's place on the HUD (reference units) and the camera's viewport (fractions).
constexpr float kMapX = 20, kMapY = 20, kMapSize = 210;

// ---- widgets (the main menu's look)

eng::UiText* label(Parent parent, const std::string& name, const Place& where, const std::string& text,
                   float size, Color colour, bool bold = false,
                   eng::UiHAlign hAlign = eng::UiHAlign::Center) {
  eng::UiText* t = eng::ui::makeText(parent, name, where, text, size, colour, hAlign, eng::UiVAlign::Middle);
  t->bold = bold;
  return t;
}

eng::UiImage* rounded(Parent parent, const std::string& name, const Place& where, Color fill,
                      bool hits = true) {
  eng::UiImage* image = eng::ui::makePanel(parent, name, where, fill);
  image->sprite = "rounded";
  image->raycastTarget = hits;
  return image;
}

eng::UiImage* card(Parent parent, const std::string& name, const Place& where) {
  eng::UiImage* rim = rounded(parent, name, where, kCardEdge);
  return rounded(rim, "Face", Place::fill(3), kCard);
}

// A rounded HUD button with a bold white caption, bound to the click sound and then op.
eng::UiButton* button(Parent parent, const std::string& name, const Place& where, const std::string& text,
                      Color fill, float fontSize, GamePlayHud* hud, void (GamePlayHud::*op)()) {
  eng::UiButton* b = eng::ui::makeButton(parent, name, where, text, fill);
  b->gameObject().getComponent<eng::UiImage>()->sprite = "rounded";
  if (SceneObject* caption = b->gameObject().findChild("Text")) {
    auto* t = caption->getComponent<eng::UiText>();
    t->color = kWhite;
    t->bold = true;
    t->fontSize = fontSize;
  }
  b->onClick.add(hud, &GamePlayHud::PlayClickSound);
  if (op) b->onClick.add(hud, op);
  return b;
}

void coinIcon(Parent parent, const Place& where) {
  eng::UiImage* coin = rounded(parent, "CoinIcon", where, {0.93f, 0.62f, 0.08f, 1}, false);
  eng::UiImage* inner = rounded(coin, "Inner", Place::fill(4), kGold, false);
  label(inner, "Glyph", Place::fill(), "G", where.size.y * 0.55f, {0.55f, 0.33f, 0, 1}, true);
}

void badge(Parent parent, const std::string& name, const Place& where, const std::string& text, Color fill) {
  eng::UiImage* pill = rounded(parent, name, where, fill, false);
  label(pill, "Caption", Place::fill(), text, where.size.y * 0.55f, kWhite, true);
}

// ---- the world's actors

struct Actors {
  std::vector<ThirdPersonPlayer*> players;
  ThirdPersonPlayer* chosen = nullptr;
};

// Glowing details on the robot in its livery: a power strip on its back and a light on its chest
// (the car's lamps glow of themselves). They carry the hero's shape in the dusk and night
// episodes, when the camera looks at its unlit side; they sit under the robot's visual, so they
// shrink and grow with the transformation.
void lightUp(ThirdPersonPlayer* p, Color livery) {
  auto glow = [](SceneObject* parent, const std::string& name, Vec3 at, Vec3 size, Color colour) {
    SceneObject* o = SceneObject::create(name, parent);
    o->transform().localPosition = at;
    o->transform().localScale = size;
    auto* r = o->addComponent<eng::MeshRenderer>();
    r->mesh = eng::MeshKind::Box;
    r->material.color = colour;
    r->material.emission = colour;
  };
  const Color core{0.45f + 0.5f * livery.r, 0.45f + 0.5f * livery.g, 0.45f + 0.5f * livery.b, 1};
  if (SceneObject* robot = p->robotVisual.get()) {
    glow(robot, "PowerCore", {0, 1.32f, -0.24f}, {0.46f, 0.14f, 0.04f}, core);
    glow(robot, "PowerCoreLow", {0, 1.08f, -0.24f}, {0.3f, 0.08f, 0.04f}, core);
    glow(robot, "ChestLight", {0, 1.3f, 0.24f}, {0.3f, 0.1f, 0.04f}, core);
  }
}

Actors buildPlayers() {
  Actors a;
  std::vector<eng::Ref<SceneObject>> roots;
  const eng::Prefab shell = eng::Resources::loadPrefab(kShellPrefab);
  const eng::Prefab spark = eng::Resources::loadPrefab(kHitSparkPrefab);
  for (size_t i = 0; i < kLiveries.size(); ++i) {
    services::controller::PlayerOptions o;
    o.name = "Player" + std::to_string(i);
    o.robotColor = kLiveries[i].robot;
    o.carColor = kLiveries[i].car;
    o.shellPrefab = shell;
    o.hitSparkPrefab = spark;
    ThirdPersonPlayer* p = services::controller::buildPlayer(o);
    lightUp(p, kLiveries[i].robot);
    // A glowing disc high above the player: seen only from the minimap camera overhead.
    SceneObject* mark = SceneObject::create("MinimapMarker", &p->gameObject());
    mark->transform().localPosition = {0, 30, 0};
    mark->transform().localScale = {5, 0.1f, 5};
    auto* r = mark->addComponent<eng::MeshRenderer>();
    r->mesh = eng::MeshKind::Cylinder;
    r->material.color = kGold;
    r->material.emission = kGold;
    a.players.push_back(p);
    roots.emplace_back(&p->gameObject());
  }
  bool reported = false;
  SceneObject* chosen = gb::selectedVehicle(roots, "GamePlay", reported);
  for (ThirdPersonPlayer* p : a.players) {
    const bool on = &p->gameObject() == chosen;
    if (on) a.chosen = p;
    p->gameObject().setActive(on);
  }
  return a;
}

std::vector<eng::Ref<SceneObject>> playerRoots(const Actors& a) {
  std::vector<eng::Ref<SceneObject>> out;
  out.reserve(a.players.size());
  for (ThirdPersonPlayer* p : a.players) out.emplace_back(&p->gameObject());
  return out;
}

void buildSun() {
  SceneObject* sun = SceneObject::create("Sun");
  sun->transform().setEulerAngles({50, -30, 0});
  auto* light = sun->addComponent<eng::Light>();
  light->color = {1, 0.97f, 0.9f, 1};
  light->intensity = 1.05f;
}

// The kit's camera behind the chosen player (the level snaps it to the start).
void buildPlayerCamera(const Actors& a) {
  SceneObject* cam = SceneObject::create("PlayerCamera");
  // The lens sits on a child the rig carries, so a blast can shake it without fighting the rig.
  SceneObject* lens = SceneObject::create("CameraShake", cam);
  lens->tag = eng::Camera::kMainTag;
  auto* camera = lens->addComponent<eng::Camera>();
  camera->backgroundColor = {0.47f, 0.68f, 0.93f, 1};
  camera->farClipPlane = 400;
  auto* shake = lens->addComponent<gb::ShakeCamera>();
  shake->shakePosition = true;
  shake->shakeRotation = true;
  shake->shakeIntensity = 0.3f;
  lens->addComponent<CameraShakeMount>();
  auto* follow = cam->addComponent<services::controller::ThirdPersonCamera>();
  follow->target = a.chosen ? &a.chosen->gameObject() : nullptr;
  // Over the hero's head and a little further back than the kit's default, so the hero stands
  // in the lower middle of the screen and the road ahead stays in view.
  follow->pivotOffset = {0, 2.3f, 0};
  follow->distance = 7;
  follow->setPitch(12);
  for (ThirdPersonPlayer* p : a.players) p->camera = follow;
}

void buildOrbitCamera(const Actors& a) {
  SceneObject* cam = SceneObject::create("Main Camera");
  cam->tag = eng::Camera::kMainTag;
  auto* camera = cam->addComponent<eng::Camera>();
  camera->backgroundColor = {0.47f, 0.68f, 0.93f, 1};
  camera->farClipPlane = 400;
  auto* orbit = cam->addComponent<gb::ThirdPersonOrbitCam>();
  orbit->player = playerRoots(a);
  orbit->camOffset = {0, 1.2f, -5};
  orbit->pivotOffset = {0, 1.4f, 0};
}

void buildReferenceCamera() {
  SceneObject* ref = SceneObject::create("ReferenceCamera");
  ref->transform().localPosition = {0, 40, -60};
  ref->transform().lookAt({0, 0, 0});
  ref->addComponent<gb::Reference>();
  auto* camera = ref->addComponent<eng::Camera>();
  camera->depth = 5;
  camera->backgroundColor = {0.47f, 0.68f, 0.93f, 1};
  // Found by the level's LevelHandler at creation, then out of the way until a scene event
  // shows it. The relay that hides it sits beside it: a relay on the camera itself would go
  // inactive in its own first frame, before its timers could start.
  auto* hide = ref->addComponent<gb::HideObject>();
  auto* relay = SceneObject::create("ReferenceCameraHide")->addComponent<gb::CustomEvents>();
  relay->OnStartEvent.add(hide, &gb::HideObject::Hide);
}

void buildMinimap(const Actors& a) {
  SceneObject* map = SceneObject::create("Minmap");
  map->transform().localPosition = {0, 90, 0};
  map->transform().setEulerAngles({90, 0, 0});
  auto* camera = map->addComponent<eng::Camera>();
  camera->depth = 10;
  camera->fieldOfView = 50;
  camera->farClipPlane = 200;
  camera->backgroundColor = {0.12f, 0.38f, 0.62f, 1};
  camera->viewportRect = {(kMapX + 6) / 1280, (kMapY + 6) / 720, (kMapSize - 12) / 1280,
                          (kMapSize - 12) / 720};
  auto* minmap = map->addComponent<gb::Minmap>();
  minmap->Players = playerRoots(a);
}

// ---- the HUD

struct Hud {
  GamePlayHud* hud = nullptr;
  eng::UiCanvas* canvas = nullptr;
  eng::UiCanvas* dialogs = nullptr;  // over everything the level puts on screen (its story box)
  services::touch::TouchControls controls;
};

std::string levelCaption() {
  const int mode = gb::keys::Mode.get();
  const int level = gb::keys::SelectedLevel.get();
  return "EPISODE " + std::to_string(mode) + "  \u2022  LEVEL " + std::to_string(level + 1);
}

void buildTopBar(Hud& h, bool mall) {
  eng::UiCanvas* c = h.canvas;
  // Pause, top right.
  eng::UiButton* pause = button(c, "OnPausePressed", Place::at({1, 0}, {-24, 22}, {84, 84}), "II", kSlate, 36,
                                h.hud, &GamePlayHud::OnPausePressed);
  (void)pause;
  // Coins, left of it.
  eng::UiImage* pill = rounded(c, "Coins", Place::at({1, 0}, {-126, 34}, {210, 60}), kPill, false);
  coinIcon(pill, Place::at({0, 0.5f}, {10, 0}, {42, 42}));
  eng::UiText* coins =
      label(pill, "CoinText", Place::fill(62, 0, 16, 0), "0", 32, kGold, true, eng::UiHAlign::Right);
  coins->gameObject().addComponent<CoinCounter>();
  // Level, top centre.
  eng::UiImage* level = rounded(c, "LevelBadge", Place::at({0.5f, 0}, {0, 22}, {380, 52}), kPill, false);
  label(level, "LevelTitle", Place::fill(), mall ? "SHOPPING MALL" : levelCaption(), 26, kWhite, true);
  // Minimap frame, top left (the map camera draws inside it).
  eng::UiImage* frame = eng::ui::makePanel(
      c, "MinimapFrame", Place::at({0, 0}, {kMapX, kMapY}, {kMapSize, kMapSize}), Color::clear());
  frame->raycastTarget = false;
  for (const Place& edge :
       {Place::at({0, 0}, {0, 0}, {kMapSize, 6}), Place::at({0, 1}, {0, 0}, {kMapSize, 6}),
        Place::at({0, 0}, {0, 0}, {6, kMapSize}), Place::at({1, 0}, {0, 0}, {6, kMapSize})})
    eng::ui::makePanel(frame, "Edge", edge, kCardEdge)->raycastTarget = false;
  badge(c, "MapCaption", Place::at({0, 0}, {kMapX + kMapSize / 2 - 40, kMapY + kMapSize - 14}, {80, 28}),
        "MAP", kBlue);
}

void buildStick(Hud& h) {
  // Lower left: the base takes the drag, the knob follows it.
  eng::UiImage* base = rounded(h.controls.canvas, "MoveStick", Place::at({0, 1}, {60, -60}, {220, 220}),
                               {0.05f, 0.06f, 0.1f, 0.45f});
  rounded(base, "Ring", Place::fill(10), {0.93f, 0.95f, 1, 0.12f}, false);
  eng::UiImage* knob = rounded(base, "Knob", Place::center({96, 96}), {0.93f, 0.95f, 1, 0.8f}, false);
  auto* stick = base->gameObject().addComponent<MoveStick>();
  stick->knob = knob->gameObject().getComponent<eng::UiRect>();
  stick->radius = 70;
  label(h.controls.canvas, "MoveHint", Place::at({0, 1}, {60, -284}, {220, 26}), "MOVE  \u2022  W A S D", 18,
        kMuted, true);
}

eng::UiImage* dialogPanel(Hud& h, const std::string& name) {
  eng::UiImage* panel = eng::ui::makePanel(h.dialogs, name, Place::fill(), kShade);
  auto* lock = panel->gameObject().addComponent<DialogControlsLock>();
  lock->desktop = h.controls.desktop;
  return panel;
}

SoundToggle* soundToggle(Parent parent, const std::string& name, const Place& where, bool music,
                         GamePlayHud* hud) {
  eng::UiButton* b = button(parent, name, where, "", kGo, 24, hud, nullptr);
  auto* toggle = b->gameObject().addComponent<SoundToggle>();
  toggle->music = music;
  toggle->caption = music ? "MUSIC" : "SOUND";
  if (SceneObject* caption = b->gameObject().findChild("Text"))
    toggle->label = caption->getComponent<eng::UiText>();
  b->onClick.add(toggle, &SoundToggle::Toggle);
  return toggle;
}

void buildPause(Hud& h) {
  eng::UiImage* panel = dialogPanel(h, "PauseDialog");
  panel->gameObject().addComponent<gb::PausePanelSoundHandler>();
  h.hud->PauseDialog = &panel->gameObject();
  eng::UiImage* face = card(panel, "Card", Place::center({520, 520}));
  label(face, "Title", Place::at({0.5f, 0}, {0, 26}, {460, 60}), "PAUSED", 48, kWhite, true);
  label(face, "Subtitle", Place::at({0.5f, 0}, {0, 84}, {460, 30}), "Take a breather, hero", 22, kMuted);
  button(face, "OnResumePressed", Place::at({0.5f, 0}, {0, 136}, {360, 84}), "RESUME", kGo, 34, h.hud,
         &GamePlayHud::OnResumePressed);
  button(face, "OnRestartPressed", Place::at({0.5f, 0}, {0, 236}, {360, 70}), "RESTART", kBlue, 28, h.hud,
         &GamePlayHud::OnRestartPressed);
  button(face, "OnHomePressed", Place::at({0.5f, 0}, {0, 322}, {360, 70}), "HOME", kSlate, 28, h.hud,
         &GamePlayHud::OnHomePressed);
  soundToggle(face, "MusicToggle", Place::at({0.5f, 1}, {-92, -30}, {176, 58}), true, h.hud);
  soundToggle(face, "SoundToggle", Place::at({0.5f, 1}, {92, -30}, {176, 58}), false, h.hud);
  panel->gameObject().setActive(false);
}

void buildComplete(Hud& h) {
  eng::UiImage* panel = dialogPanel(h, "LevelComplete");
  h.hud->LevelComplete = &panel->gameObject();
  eng::UiImage* face = card(panel, "Card", Place::center({640, 496}));
  badge(face, "Ribbon", Place::at({0.5f, 0}, {0, 22}, {220, 34}), "VICTORY", kGo);
  label(face, "Title", Place::at({0.5f, 0}, {0, 64}, {600, 64}), "LEVEL COMPLETE!", 50, kGold, true);
  for (int s = 0; s < 3; ++s)
    rounded(face, "Star", Place::at({0.5f, 0}, {(s - 1) * 58.0f, s == 1 ? 136.0f : 146.0f}, {44, 44}), kGold,
            false);
  eng::UiImage* reward = rounded(face, "Reward", Place::at({0.5f, 0}, {0, 206}, {300, 72}), kPill, false);
  label(reward, "RewardCaption", Place::at({0, 0.5f}, {18, 0}, {110, 40}), "REWARD", 22, kMuted, true,
        eng::UiHAlign::Left);
  coinIcon(reward, Place::at({0, 0.5f}, {128, 0}, {46, 46}));
  h.hud->LevelWinReward = label(reward, "LevelWinReward", Place::fill(180, 0, 18, 0), "1000", 40, kGold, true,
                                eng::UiHAlign::Right);
  button(face, "OnNextPressed", Place::at({0.5f, 0}, {-128, 302}, {236, 80}), "NEXT \u00BB", kGo, 32, h.hud,
         &GamePlayHud::OnNextPressed);
  // The doubled reward: the field's object is the button; its face is named after the operation.
  eng::UiImage* twoX =
      rounded(face, "TwoXRewardButton", Place::at({0.5f, 0}, {128, 302}, {236, 80}), kPurple);
  auto* twoXButton = twoX->gameObject().addComponent<eng::UiButton>();
  twoXButton->onClick.add(h.hud, &GamePlayHud::PlayClickSound);
  twoXButton->onClick.add(h.hud, &GamePlayHud::TwoXreward);
  h.hud->TwoXRewardButton = &twoX->gameObject();
  eng::UiImage* twoXFace = rounded(twoX, "TwoXreward", Place::fill(), Color::clear());
  label(twoXFace, "Text", Place::fill(0, 6, 0, 0), "2X REWARD", 28, kWhite, true);
  badge(twoX, "VideoBadge", Place::at({0.5f, 0}, {0, -14}, {84, 28}), "VIDEO", kRed);
  button(face, "OnHomePressed", Place::at({0.5f, 0}, {-128, 400}, {236, 66}), "HOME", kSlate, 26, h.hud,
         &GamePlayHud::OnHomePressed);
  button(face, "OnRestartPressed", Place::at({0.5f, 0}, {128, 400}, {236, 66}), "RESTART", kBlue, 26, h.hud,
         &GamePlayHud::OnRestartPressed);
  panel->gameObject().setActive(false);
}

void buildFail(Hud& h) {
  eng::UiImage* panel = dialogPanel(h, "LevelFail");
  h.hud->LevelFail = &panel->gameObject();
  // Beside the middle of the screen, so the robot that took the hit stays in view.
  eng::UiImage* face = card(panel, "Card", Place::center({560, 400}, {345, 0}));
  badge(face, "Ribbon", Place::at({0.5f, 0}, {0, 22}, {220, 34}), "OUCH!", kRed);
  label(face, "Title", Place::at({0.5f, 0}, {0, 66}, {540, 64}), "LEVEL FAILED", 50, {1, 0.45f, 0.4f, 1},
        true);
  label(face, "Message", Place::at({0.5f, 0}, {0, 140}, {520, 64}),
        "Your robot took a hit.\nGive it another go!", 24, kInk);
  button(face, "OnRestartPressed", Place::at({0.5f, 1}, {-128, -36}, {236, 84}), "RESTART", kGo, 32, h.hud,
         &GamePlayHud::OnRestartPressed);
  button(face, "OnHomePressed", Place::at({0.5f, 1}, {128, -36}, {236, 84}), "HOME", kSlate, 30, h.hud,
         &GamePlayHud::OnHomePressed);
  panel->gameObject().setActive(false);
}

// The rocket launcher on the chosen player: rockets leave from over its right shoulder, ahead of
// both the robot's and the car's colliders, and the launcher button fires them.
void armLauncher(ThirdPersonPlayer* player, eng::UiButton* button) {
  if (!player || !button) return;
  SceneObject* port = SceneObject::create("RocketPort", &player->gameObject());
  port->transform().localPosition = {0.45f, 1.5f, 2.3f};
  auto* whoosh = port->addComponent<eng::AudioSource>();
  whoosh->playOnAwake = false;
  static const auto clip =
      eng::AudioClip::noise("rocketLaunch", 0.45f, eng::Synth{eng::Wave::Sine, 0.35f, 22050, 0.01f, 0.3f});
  whoosh->setClip(clip);
  auto* launcher = player->gameObject().addComponent<gb::LauncherMechanics_Handler>();
  launcher->rocketSpawn_Point = port;
  launcher->rocket = eng::Resources::loadPrefab(kRocketPrefab);
  launcher->fireRocket = whoosh;
  button->onClick.add(launcher, &gb::LauncherMechanics_Handler::rocketLauncher_Clicked);
}

Hud buildHud(ThirdPersonPlayer* player, bool mall) {
  Hud h;
  SceneObject* root = SceneObject::create("GamePlayHud");
  h.canvas = root->addComponent<eng::UiCanvas>();
  h.hud = root->addComponent<GamePlayHud>();
  h.controls = services::touch::buildTouchControls(player, root);
  armLauncher(player, h.controls.rocketLauncher);
  h.dialogs = eng::ui::makeCanvas("HudDialogs", 10, root);
  // The action buttons in the HUD's look: rounded, with bold white captions that fit, each with
  // its key; kick and punch on a dark face, so their white captions read over any street.
  const Color melee{0.14f, 0.18f, 0.28f, 0.85f};
  struct Styled {
    eng::UiButton* button;
    float fontSize;
    const char* key;
  };
  for (const Styled& s :
       {Styled{h.controls.fire, 36, "F"}, Styled{h.controls.kick, 20, "E"}, Styled{h.controls.punch, 20, "Q"},
        Styled{h.controls.transform, 16, "SPACE"}, Styled{h.controls.rocketLauncher, 20, "R"}}) {
    eng::UiButton* b = s.button;
    if (!b) continue;
    auto* image = b->gameObject().getComponent<eng::UiImage>();
    if (image) {
      image->sprite = "rounded";
      if (b == h.controls.kick || b == h.controls.punch) image->color = melee;
    }
    if (SceneObject* caption = b->gameObject().findChild("Text")) {
      auto* t = caption->getComponent<eng::UiText>();
      t->color = kWhite;
      t->bold = true;
      t->fontSize = s.fontSize;
    }
    // The desktop key in the button's lower edge.
    const float size = b->gameObject().getComponent<eng::UiRect>()->sizeDelta.x;
    label(&b->gameObject(), "KeyHint", Place::at({0.5f, 1}, {0, -8}, {size, 20}), s.key, 14, {1, 1, 1, 0.7f},
          true);
  }
  buildTopBar(h, mall);
  buildStick(h);
  buildPause(h);
  buildComplete(h);
  buildFail(h);
  // Once the level is won or failed the player's part is over: the robot or car stops where it
  // is and the stick and action buttons (with their keys) go away.
  h.hud->OutcomeDecided.add(h.hud, [player = eng::Ref<ThirdPersonPlayer>(player),
                                    controls = eng::Ref<SceneObject>(&h.controls.canvas->gameObject())] {
    if (player) player->lockControls();
    if (controls) controls->setActive(false);
  });
  return h;
}

void buildGamePlay() {
  buildSun();
  Actors actors = buildPlayers();
  buildPlayerCamera(actors);
  buildReferenceCamera();
  buildMinimap(actors);
  Hud hud = buildHud(actors.chosen, false);
  // Last: it builds the environment and the level when it is created, with the rest in place.
  SceneObject::create("LevelLoader")->addComponent<gb::LevelLoader>();
  // The level's story box opens with the level and waits for a click on its button: the cursor
  // stays free while it is up, like a HUD dialog's. Linked at the first frame, when the level's
  // objects can be found.
  SceneObject* hudObject = &hud.hud->gameObject();
  auto* relay = hudObject->addComponent<gb::CustomEvents>();
  relay->OnStartEvent.add(
      hudObject, [desktop = eng::Ref<services::touch::DesktopControls>(hud.controls.desktop)] {
        SceneObject* story = eng::Scenes::find("//DialogueBox");
        if (story && story->activeInHierarchy() && !story->getComponent<DialogControlsLock>())
          story->addComponent<DialogControlsLock>()->lock(desktop.get());
      });
}

void buildShoppingMall() {
  buildSun();
  eng::instantiate(eng::Resources::loadPrefab(kEnvironmentPrefab));
  eng::instantiate(eng::Resources::loadPrefab(kShopDataPrefab));
  Actors actors = buildPlayers();
  // The player starts on the road in front of the mall, facing its entrance.
  const Vec3 start = env::kMallBlock + Vec3{0, 0, 20};
  for (ThirdPersonPlayer* p : actors.players) {
    p->transform().setPosition(start);
    p->transform().setRotation(eng::Quat::euler(0, 180, 0));
  }
  buildOrbitCamera(actors);
  buildReferenceCamera();
  buildMinimap(actors);
  Hud h = buildHud(actors.chosen, true);
  // The goal: the mall's till.
  SceneObject* goal = SceneObject::create("Goal");
  goal->transform().localPosition = env::kMallBlock + Vec3{-5, 1.5f, 3.8f};
  goal->transform().localScale = {3, 3, 2};
  auto* volume = goal->addComponent<eng::BoxCollider>();
  volume->isTrigger = true;
  auto* relay = goal->addComponent<gb::CustomEvents>();
  relay->TriggerEnterEvent.add(h.hud, &GamePlayHud::ShowLevelCompleteDialog);
  auto* hide = goal->addComponent<gb::HideObject>();
  relay->TriggerEnterEvent.add(hide, &gb::HideObject::Hide);
  const Color glow{1, 0.85f, 0.1f, 1};
  SceneObject* beacon = SceneObject::create("GoalBeacon", goal);
  beacon->transform().localScale = {0.3f, 0.3f, 0.5f};
  auto* r = beacon->addComponent<eng::MeshRenderer>();
  r->mesh = eng::MeshKind::Sphere;
  r->material.color = glow;
  r->material.emission = glow;
}

}  // namespace

void registerGameplayScenes(eng::Runtime& runtime) {
  runtime.world().registerScene(kGameplaySceneName, buildGamePlay);
  runtime.world().registerScene(kShoppingMallSceneName, buildShoppingMall);
}

}  // namespace content
