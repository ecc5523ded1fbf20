/*
 * Builds the demo scene in code: first a stage of camera, light and simple meshes, then a canvas
 * with a main and a settings panel over it. One DemoMenu receives references to the labels, panels
 * and volume slider, and the widgets' events are bound to its methods. A DemoSpinner on a faint
 * drag area turns the piece on the stage, so the user interface and the stage meet only through
 * its target. The builder itself is handed to the world under the scene's name.
 */
#include "content/demo/DemoScene.h"

#include "content/demo/DemoComponents.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"

namespace content {
namespace {

using eng::ui::Place;

// Gives back the new object so that a caller can link it, as the spinner's target is linked below;
// the other pieces are simply left in the scene.
eng::SceneObject* primitive(const char* name, eng::MeshKind mesh, eng::Vec3 position, eng::Vec3 scale,
                            eng::Color colour) {
  eng::SceneObject* o = eng::SceneObject::create(name);
  o->transform().localPosition = position;
  o->transform().localScale = scale;
  auto* r = o->addComponent<eng::MeshRenderer>();
  r->mesh = mesh;
  r->material.color = colour;
  return o;
}

void buildDemo() {
  // The stage: a camera looking down at a floor with three lit pieces, the middle one spinning.
  eng::SceneObject* cameraObject = eng::SceneObject::create("Main Camera");
  cameraObject->tag = eng::Camera::kMainTag;
  cameraObject->transform().localPosition = {0, 3.2f, -7};
  // Aimed after it is placed, because the direction depends on the position: the view drops 2.4
  // over a distance of 7, about 19 degrees.
  cameraObject->transform().lookAt({0, 0.8f, 0});
  cameraObject->addComponent<eng::Camera>()->backgroundColor = {0.42f, 0.62f, 0.85f, 1};
  eng::SceneObject* sun = eng::SceneObject::create("Sun");
  sun->transform().setEulerAngles({50, -30, 0});
  sun->addComponent<eng::Light>()->intensity = 1.1f;

  primitive("Floor", eng::MeshKind::Plane, {0, 0, 0}, {2, 1, 2}, {0.45f, 0.5f, 0.42f, 1});
  // The crate and the ball rest on the floor because their centre height is half their size: 0.75
  // for 1.5 and 0.9 for 1.8. The spinner's box, centred at 1.0 with a half height of 0.6, hangs
  // 0.4 above it.
  primitive("Crate", eng::MeshKind::Box, {-3.2f, 0.75f, 0}, {1.5f, 1.5f, 1.5f}, {0.85f, 0.2f, 0.15f, 1});
  primitive("Ball", eng::MeshKind::Sphere, {3.2f, 0.9f, 0}, {1.8f, 1.8f, 1.8f}, {0.15f, 0.35f, 0.9f, 1});
  eng::SceneObject* piece =
      primitive("Spinner", eng::MeshKind::Box, {0, 1.0f, 1.5f}, {1.2f, 1.2f, 1.2f}, {0.95f, 0.75f, 0.1f, 1});

  eng::UiCanvas* canvas = eng::ui::makeCanvas("Canvas");
  // The menu sits on an object of its own, not on a panel, so hiding either panel leaves it active
  // to handle the back key.
  auto* menu = eng::SceneObject::create("DemoMenu")->addComponent<DemoMenu>();

  // Main panel: title, status, three buttons and a drag area over the piece.
  auto* main = eng::ui::makePanel(canvas, "MainPanel", Place::fill(), eng::Color::clear());
  eng::ui::makeText(main, "Title", Place::at({0.5f, 0}, {0, 40}, {800, 90}), "Gearbolt", 64,
                    {1, 0.85f, 0.2f, 1})
      ->bold = true;
  // The status, plays and services texts start empty; DemoMenu writes them once it starts.
  menu->statusLabel = eng::ui::makeText(main, "Status", Place::at({0.5f, 0}, {0, 130}, {600, 40}), "", 26,
                                        {0.85f, 0.9f, 1, 1});
  menu->playsLabel = eng::ui::makeText(main, "Plays", Place::at({0.5f, 0}, {0, 175}, {600, 40}), "", 26,
                                       {0.85f, 0.9f, 1, 1});
  menu->servicesLabel = eng::ui::makeText(main, "Services", Place::at({1, 0}, {-40, 40}, {420, 36}), "", 22,
                                          {1, 1, 1, 1}, eng::UiHAlign::Right);
  auto* play = eng::ui::makeButton(main, "PlayButton", Place::at({0.5f, 1}, {-360, -60}, {300, 90}), "Play",
                                   {0.2f, 0.75f, 0.35f, 1});
  play->onClick.add(menu, &DemoMenu::Play);
  auto* settings = eng::ui::makeButton(main, "SettingsButton", Place::at({0.5f, 1}, {0, -60}, {300, 90}),
                                       "Settings", {0.25f, 0.5f, 0.9f, 1});
  settings->onClick.add(menu, &DemoMenu::OpenSettings);
  auto* locked = eng::ui::makeButton(main, "LockedButton", Place::at({0.5f, 1}, {360, -60}, {300, 90}),
                                     "Locked", {0.9f, 0.4f, 0.2f, 1});
  locked->interactable = false;
  locked->onClick.add(menu, &DemoMenu::Play);  // never fires: the button is not interactable
  eng::ui::makeButton(main, "AdsButton", Place::at({1, 0}, {-40, 90}, {220, 64}), "Test ads",
                      {0.55f, 0.4f, 0.85f, 1})
      ->onClick.add(menu, &DemoMenu::OpenAds);
  auto* dragArea = eng::ui::makePanel(main, "DragArea", Place::center({360, 260}, {0, 40}), {1, 1, 1, 0.08f});
  // The spinner belongs to the drag area, where the pointer events arrive, and reaches the piece
  // through target. As a child of the main panel, the area is hidden along with it.
  auto* spinner = dragArea->gameObject().addComponent<DemoSpinner>();
  spinner->target = piece;
  eng::ui::makeText(main, "SpeedLabel", Place::at({0, 0}, {40, 40}, {320, 36}), "Spin speed", 26,
                    {1, 1, 1, 1}, eng::UiHAlign::Left);
  // The starting value 45 repeats the default of DemoSpinner::degreesPerSecond. Change both
  // together, or the handle will not match the speed until it is first moved.
  auto* speed = eng::ui::makeSlider(main, "SpeedSlider", Place::at({0, 0}, {40, 84}, {320, 32}), 0, 180, 45);
  speed->onValueChanged.add(spinner, &DemoSpinner::SetSpeed);

  // Settings panel: a volume slider with its label, and the way back.
  auto* settingsPanel =
      eng::ui::makePanel(canvas, "SettingsPanel", Place::fill(), {0.05f, 0.07f, 0.12f, 0.8f});
  eng::ui::makeText(settingsPanel, "Heading", Place::at({0.5f, 0}, {0, 60}, {800, 80}), "Settings", 52,
                    {1, 1, 1, 1});
  menu->volumeLabel = eng::ui::makeText(settingsPanel, "VolumeLabel", Place::center({500, 50}, {0, -80}), "",
                                        30, {1, 1, 1, 1});
  // The range 0 to 1 is what VolumeChanged expects, since it multiplies by 100 for the label. The
  // starting 1 lasts only until the menu's start puts in the stored volume.
  auto* slider = eng::ui::makeSlider(settingsPanel, "VolumeSlider", Place::center({500, 40}), 0, 1, 1);
  slider->onValueChanged.add(menu, &DemoMenu::VolumeChanged);
  menu->volumeSlider = slider;
  auto* back = eng::ui::makeButton(settingsPanel, "BackButton", Place::center({300, 90}, {0, 140}), "Back",
                                   {0.6f, 0.6f, 0.65f, 1});
  back->onClick.add(menu, &DemoMenu::CloseSettings);

  // The menu switches whole panels, so it is given their objects and not the panel components.
  // Without these two links showPanel would have nothing to switch.
  menu->mainPanel = &main->gameObject();
  menu->settingsPanel = &settingsPanel->gameObject();
  // Hidden last, once its contents are built and linked. The menu's start sets the same state
  // again through showPanel.
  settingsPanel->gameObject().setActive(false);
}

}  // namespace

void registerDemoScene(eng::Runtime& runtime) { runtime.world().registerScene("Demo", buildDemo); }

}  // namespace content
