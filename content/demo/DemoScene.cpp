#include "content/demo/DemoScene.h"

#include "content/demo/DemoComponents.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"

namespace content {
namespace {

using eng::ui::Place;

void buildDemo() {
  eng::SceneObject* piece = eng::SceneObject::create("Spinner");
  piece->transform().localPosition = {0, 1, 6};

  eng::UiCanvas* canvas = eng::ui::makeCanvas("Canvas");
  auto* menu = eng::SceneObject::create("DemoMenu")->addComponent<DemoMenu>();

  // Main panel: title, status, three buttons and a drag area over the piece.
  auto* main = eng::ui::makePanel(canvas, "MainPanel", Place::fill(), {0.05f, 0.07f, 0.12f, 0.35f});
  eng::ui::makeText(main, "Title", Place::at({0.5f, 0}, {0, 40}, {800, 90}), "Gearbolt", 64,
                    {1, 0.85f, 0.2f, 1})
      ->bold = true;
  menu->statusLabel = eng::ui::makeText(main, "Status", Place::at({0.5f, 0}, {0, 130}, {600, 40}), "", 26,
                                        {0.85f, 0.9f, 1, 1});
  menu->playsLabel = eng::ui::makeText(main, "Plays", Place::at({0.5f, 0}, {0, 175}, {600, 40}), "", 26,
                                       {0.85f, 0.9f, 1, 1});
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
  auto* dragArea = eng::ui::makePanel(main, "DragArea", Place::center({500, 300}, {0, 10}), {1, 1, 1, 0.06f});
  dragArea->gameObject().addComponent<DemoSpinner>()->target = piece;

  // Settings panel: a volume slider with its label, and the way back.
  auto* settingsPanel = eng::ui::makePanel(canvas, "SettingsPanel", Place::fill(), {0.05f, 0.07f, 0.12f, 0.8f});
  eng::ui::makeText(settingsPanel, "Heading", Place::at({0.5f, 0}, {0, 60}, {800, 80}), "Settings", 52,
                    {1, 1, 1, 1});
  menu->volumeLabel = eng::ui::makeText(settingsPanel, "VolumeLabel", Place::center({500, 50}, {0, -80}), "", 30,
                                        {1, 1, 1, 1});
  auto* slider = eng::ui::makeSlider(settingsPanel, "VolumeSlider", Place::center({500, 40}), 0, 1, 1);
  slider->onValueChanged.add(menu, &DemoMenu::VolumeChanged);
  menu->volumeSlider = slider;
  auto* back = eng::ui::makeButton(settingsPanel, "BackButton", Place::center({300, 90}, {0, 140}), "Back",
                                   {0.6f, 0.6f, 0.65f, 1});
  back->onClick.add(menu, &DemoMenu::CloseSettings);

  menu->mainPanel = &main->gameObject();
  menu->settingsPanel = &settingsPanel->gameObject();
  settingsPanel->gameObject().setActive(false);
}

}  // namespace

void registerDemoScene(eng::Runtime& runtime) { runtime.world().registerScene("Demo", buildDemo); }

}  // namespace content
