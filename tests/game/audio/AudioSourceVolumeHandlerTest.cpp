/*
 * Checks that a handler gives its audio source a volume from the stored preferences when it is
 * created, taking the music or the game key according to its music flag. The volume is read once,
 * so preferences have to be written before make builds the scene. The last test covers the
 * Constant switches, which keep their on/off state as integers in the same store.
 */
#include "game/audio/AudioSourceVolumeHandler.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "game/audio/Constant.h"
#include "game/state/PlayerPrefsKeys.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class AudioSourceVolumeHandlerTest : public gbtest::RuntimeTest {
 protected:
  eng::AudioSource* make(bool music) {
    eng::AudioSource* source = nullptr;
    loadScene("S", [&] {
      auto* object = eng::SceneObject::create("Source");
      source = object->addComponent<eng::AudioSource>();
      source->playOnAwake = false;
      // The flag is set inside the scene callback, before the handler picks its key from it.
      object->addComponent<AudioSourceVolumeHandler>()->music = music;
    });
    return source;
  }
};

TEST_F(AudioSourceVolumeHandlerTest, GivesTheStoredVolumeOnceAtCreation) {
  EXPECT_FLOAT_EQ(make(true)->volume(), 1.0f) << "default";
  eng::Prefs::setFloat(keys::kMusicVolume, 0.3f);
  eng::Prefs::setFloat(keys::kGameVolume, 0.0f);
  eng::AudioSource* music = make(true);
  EXPECT_FLOAT_EQ(music->volume(), 0.3f);
  eng::AudioSource* effect = make(false);
  // A stored zero is a real volume; if it were taken for a missing value, the default of 1.0 would
  // appear here.
  EXPECT_FLOAT_EQ(effect->volume(), 0.0f);
  eng::Prefs::setFloat(keys::kGameVolume, 0.9f);
  step();
  EXPECT_FLOAT_EQ(effect->volume(), 0.0f) << "later changes do not reach it";
}

TEST_F(AudioSourceVolumeHandlerTest, WithoutAnAudioSourceItLogsAndCarriesOn) {
  loadScene("S", [] { eng::SceneObject::create("Bare")->addComponent<AudioSourceVolumeHandler>(); });
  EXPECT_TRUE(log.contains("AudioSourceVolumeHandler: no audio source on Bare"));
}

TEST_F(AudioSourceVolumeHandlerTest, ConstantSwitchesStoreOneOrZero) {
  EXPECT_EQ(Constant::MenuMusic, "MenuMusic");
  EXPECT_EQ(Constant::Sound, "Sound");
  // A switch that has never been stored reads as off.
  EXPECT_FALSE(Constant::GetMusicStatus());
  EXPECT_FALSE(Constant::GetSoundStatus());
  Constant::SetMusicStatus(true);
  // The fallback of -1 is neither of the stored values, so a write that did not happen cannot pass
  // for on or off.
  EXPECT_EQ(eng::Prefs::getInt("MenuMusic", -1), 1);
  EXPECT_TRUE(Constant::GetMusicStatus());
  EXPECT_FALSE(Constant::GetSoundStatus()) << "the switches are separate";
  Constant::SetSoundStatus(true);
  Constant::SetMusicStatus(false);
  EXPECT_EQ(eng::Prefs::getInt("MenuMusic", -1), 0);
  EXPECT_EQ(eng::Prefs::getInt("Sound", -1), 1);
  EXPECT_FALSE(Constant::GetMusicStatus());
  EXPECT_TRUE(Constant::GetSoundStatus());
  eng::Prefs::setInt("Sound", 2);
  EXPECT_FALSE(Constant::GetSoundStatus()) << "only 1 counts";
}

}  // namespace
}  // namespace gb
