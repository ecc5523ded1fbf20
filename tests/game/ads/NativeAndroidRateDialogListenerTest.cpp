/*
 * Builds a star rating dialog beside an ad manager and its review component and drives it with
 * simulated clicks. Clicking a star stores its index, lights the stars up to it and unlocks the
 * rate button. That button then acts on the stored index: above three stars it sets RATE_KEY to 0
 * and starts a review request, otherwise it just closes the dialog. Game time stands still while
 * the dialog is open and resumes when it closes.
 */
#include "game/ads/NativeAndroidRateDialogListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiDriver.h"
#include "game/ads/AdController.h"
#include "game/ads/InappReviewManager.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

// Must differ from the unlit colour, since lit() recognises an active star by its image colour
// alone.
const eng::Color kLit{1, 0.8f, 0, 1};
const eng::Color kUnlit{0.4f, 0.4f, 0.4f, 1};

// A star dialog as content makes it, beside an ad manager (held still) with its review component.
class NativeAndroidRateDialogListenerTest : public gbtest::RuntimeTest {
 protected:
  // All fields and listeners are set while the scene is being built, so they are in place before
  // the dialog's first frame runs.
  void make() {
    loadScene("Boot", [&] {
      eng::SceneObject* adObject = eng::SceneObject::create("AdController");
      review = adObject->addComponent<InappReviewManager>();
      ads = adObject->addComponent<AdController>();
      ads->showLogs = false;
      ads->Active_DontdestroyOnLoad = false;
      ads->setEnabled(false);
      ads->iapInstance = review;

      eng::SceneObject* root = eng::SceneObject::create("StarRateDialog");
      eng::ui::makeCanvas("Canvas", 0, root);
      dialog = root->addComponent<NativeAndroidRateDialogListener>();
      dialog->activeStar = AdPicture::of(kLit);
      dialog->passiveStar = AdPicture::of(kUnlit);
      dialog->title = eng::ui::makeText(root, "Title", eng::ui::Place::at({0.5f, 0}, {}, {400, 40}), "");
      for (int i = 0; i < 5; ++i) {
        // The object's name is the zero-based index that starsClicked reads, while the visible
        // label counts from one: the star named "3" shows "4".
        eng::UiButton* star =
            eng::ui::makeButton(root, std::to_string(i), eng::ui::Place::at({0, 0}, {i * 60.f, 60}, {50, 50}),
                                std::to_string(i + 1), kUnlit);
        star->onClick.add(dialog, &NativeAndroidRateDialogListener::starsClicked, &star->gameObject());
        // Added in the order of the names, so position i in the list is the star named i.
        dialog->stars.push_back(star->gameObject().getComponent<eng::UiImage>());
      }
      dialog->finalPanel = eng::SceneObject::create("finalPanel", root);
      dialog->finalPanel->setActive(false);
      dialog->rateButton =
          eng::ui::makeButton(root, "rateButton", eng::ui::Place::at({0, 1}, {}, {100, 50}), "RATE");
      dialog->rateButton->onClick.add(dialog, &NativeAndroidRateDialogListener::rateInStoreClicked);
      dialog->exitButton =
          eng::ui::makeButton(root, "exitButton", eng::ui::Place::at({1, 1}, {}, {100, 50}), "LATER");
      dialog->exitButton->onClick.add(dialog, &NativeAndroidRateDialogListener::laterBtnClicked);
    });
    step();  // the dialog's first frame
  }

  int lit() const {
    int n = 0;
    for (const auto& s : dialog->stars) n += s->color == kLit;
    return n;
  }

  AdController* ads = nullptr;
  InappReviewManager* review = nullptr;
  NativeAndroidRateDialogListener* dialog = nullptr;
};

TEST_F(NativeAndroidRateDialogListenerTest, OpeningPausesTheGameAndAsksForAStarFirst) {
  make();
  EXPECT_EQ(eng::Time::timeScale(), 0);
  EXPECT_EQ(dialog->title->text, "Enjoying " + eng::Application::productName());
  // No star has been chosen yet, so rating is locked while leaving is possible.
  EXPECT_FALSE(eng::ui::click("//rateButton"));
  ASSERT_TRUE(eng::ui::click("//exitButton"));
  step();
  EXPECT_EQ(eng::Time::timeScale(), 1);
  EXPECT_EQ(rt().world().findByPath("//StarRateDialog"), nullptr);
  // Leaving records nothing: the read gives 1, which is also the fallback for a missing key.
  EXPECT_EQ(eng::Prefs::getInt("RATE_KEY", 1), 1);
}

// Star "1" (two stars) closes without a rating; star "3" (four stars) shows the final panel and
// records the rating, with a review request.
TEST_F(NativeAndroidRateDialogListenerTest, RatingAboveThreeStarsIsRecordedAndLowerOnesAreNot) {
  // The lit count is the index plus one. Star "3" lights four, which is above three, so the final
  // panel shows and the key becomes 0; star "1" lights two and the key stays 1.
  const struct {
    const char* star;
    int lit;
    bool finalPanel;
    int rateKey;
  } cases[] = {{"1", 2, false, 1}, {"3", 4, true, 0}, {"4", 5, true, 0}};
  for (const auto& c : cases) {
    restart();
    // Set again for each case, so a 0 left by an earlier rating cannot pass for this one's result.
    eng::Prefs::setInt("RATE_KEY", 1);
    make();
    SCOPED_TRACE(c.star);
    ASSERT_TRUE(eng::ui::click(std::string("StarRateDialog/") + c.star));
    EXPECT_EQ(dialog->index, std::stoi(c.star));
    EXPECT_EQ(lit(), c.lit);
    EXPECT_TRUE(eng::ui::isInteractable("//rateButton").value);
    EXPECT_EQ(dialog->finalPanel->activeSelf(), c.finalPanel);

    ASSERT_TRUE(eng::ui::click("//rateButton"));
    // Checked before the next frame: the request starts within the click itself.
    EXPECT_EQ(review->requesting(), c.rateKey == 0);
    step();
    EXPECT_EQ(eng::Prefs::getInt("RATE_KEY", 1), c.rateKey);
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_EQ(rt().world().findByPath("//StarRateDialog"), nullptr);
  }
}

TEST_F(NativeAndroidRateDialogListenerTest, AStarObjectNotNamedByANumberIsIgnored) {
  make();
  eng::SceneObject* odd = eng::SceneObject::create("star");
  dialog->starsClicked(odd);
  // 1 is the index the dialog starts with. A name that is not a number leaves it alone and lights
  // nothing.
  EXPECT_EQ(dialog->index, 1);
  EXPECT_EQ(lit(), 0);
  EXPECT_TRUE(log.contains("\"star\""));
}

}  // namespace
}  // namespace gb
