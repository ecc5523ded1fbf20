/*
 * Runs the dialogue box component in a gameplay scene, with and without a sound manager beside it.
 * With one, music is started first, the component's first frame must pause it, and EnableMusic
 * must set it playing again. Without one, both paths must get through and leave a log line.
 */
#include "game/gameplay/DialogueBoxHandler.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "game/audio/soundManager.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class DialogueBoxHandlerTest : public gbtest::RuntimeTest {};

TEST_F(DialogueBoxHandlerTest, PausesTheMusicChildWhileOpenAndEnableMusicPlaysItAgain) {
  soundManager* manager = nullptr;
  eng::AudioSource* music = nullptr;
  DialogueBoxHandler* dialogue = nullptr;
  loadScene("GamePlay 3-New", [&] {
    auto* object = eng::SceneObject::create("SoundManager");
    music = eng::SceneObject::create("Music", object)->addComponent<eng::AudioSource>();
    // Off, so the music can be playing only because playMusicSound started it below.
    music->playOnAwake = false;
    manager = object->addComponent<soundManager>();
    manager->musicSource = music;
    dialogue = eng::SceneObject::create("DialogueBox")->addComponent<DialogueBoxHandler>();
  });
  manager->playMusicSound(eng::AudioClip::tone("song", 220, 30.0f), 1.0f);
  ASSERT_TRUE(music->isPlaying());
  step();
  EXPECT_FALSE(music->isPlaying()) << "paused at the dialogue's first frame";
  for (const auto& effect : manager->effectSources) EXPECT_FALSE(effect->isPlaying());

  dialogue->EnableMusic();
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(DialogueBoxHandlerTest, WithoutASoundManagerLogsAndCarriesOn) {
  DialogueBoxHandler* dialogue = nullptr;
  loadScene("GamePlay 3-New",
            [&] { dialogue = eng::SceneObject::create("DialogueBox")->addComponent<DialogueBoxHandler>(); });
  // Runs the first frame with no manager to find; EnableMusic then takes the same path, and
  // neither may crash.
  step();
  dialogue->EnableMusic();
  EXPECT_TRUE(log.contains("DialogueBoxHandler: no sound manager"));
}

}  // namespace
}  // namespace gb
