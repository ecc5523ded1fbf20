/*
 * Checks the pace at which a label's text is typed out and the single end event that follows.
 * build() puts label, audio source and writer on one object and counts the events, and the tests
 * then advance time to points between two typing steps, so that a frame of rounding does not
 * change the result.
 */
#include "game/gameplay/Typewriter.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiText.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class TypewriterTest : public gbtest::RuntimeTest {
 protected:
  void build(const std::string& text, float speed) {
    loadScene("GamePlay 3-New", [&] {
      auto* o = eng::SceneObject::create("Story");
      label = o->addComponent<eng::UiText>();
      label->text = text;
      source = o->addComponent<eng::AudioSource>();
      // A source that started by itself would spoil the later check that the writer assigns a clip
      // without playing it.
      source->playOnAwake = false;
      writer = o->addComponent<Typewriter>();
      writer->typingSpeed = speed;
      writer->audioClips = {clip, eng::AudioClip::silence("other", 0.1f)};
      writer->EndEvent.add(nullptr, [this] {
        ++ends;
        // The text is copied inside the handler, which shows that the sentence was complete when
        // the event fired and not merely afterwards.
        textAtEnd = label->text;
      });
    });
  }
  std::shared_ptr<const eng::AudioClip> clip = eng::AudioClip::silence("type", 0.05f);
  eng::UiText* label = nullptr;
  eng::AudioSource* source = nullptr;
  Typewriter* writer = nullptr;
  int ends = 0;
  std::string textAtEnd;
};

TEST_F(TypewriterTest, RevealsOneCharacterPerTypingSpeedInScaledTimeThenEndsOnce) {
  const std::string sentence = "Find the robot, now!";  // 20 characters
  build(sentence, 0.05f);
  EXPECT_EQ(writer->sentence, sentence) << "taken from the label at creation";
  step();
  EXPECT_EQ(label->text, "F") << "the first character at the first frame";
  EXPECT_EQ(source->clip(), clip) << "the first typing clip";
  EXPECT_FALSE(source->isPlaying()) << "the source is not started";

  // 0.52 s holds ten waits of 0.05 s, so 1 + 10 = 11 characters show. At 0.96 s nineteen waits
  // have passed and all 20 show; the twentieth wait ends at 1.0 s, before the last check at 1.01
  // s.
  runFor(0.52);
  EXPECT_EQ(label->text, sentence.substr(0, 11));
  runFor(0.44);
  EXPECT_EQ(label->text, sentence);
  EXPECT_EQ(ends, 0) << "the last character still waits its typingSpeed";
  runFor(0.05);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(textAtEnd, sentence);
  runFor(2);
  EXPECT_EQ(ends, 1);
}

TEST_F(TypewriterTest, AnEmptyLabelEndsAtTheFirstFrame) {
  build("", 0.05f);
  step();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(label->text, "");
}

TEST_F(TypewriterTest, CountsUtf16UnitsAndNeverSplitsACharacter) {
  // "é" is one unit, the emoji two: four waits for three characters.
  build("a\xC3\xA9\xF0\x9F\x98\x80", 0.25f);
  // The four waits end at about 0.25, 0.5, 0.75 and 1.0 s. The checks fall at 0.35 s (two
  // characters), 0.65 s (emoji whole), 0.9 s (no end yet) and 1.2 s (ended).
  step();
  runFor(0.35);
  EXPECT_EQ(label->text, "a\xC3\xA9");
  runFor(0.3);
  EXPECT_EQ(label->text, "a\xC3\xA9\xF0\x9F\x98\x80");
  runFor(0.25);
  EXPECT_EQ(ends, 0) << "the emoji's second unit still waits";
  runFor(0.3);
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace gb
