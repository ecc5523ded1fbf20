#include "game/ads/IOSRateMenuSupportManager.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiDriver.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class IOSRateMenuSupportManagerTest : public gbtest::RuntimeTest {};

// "Loading" while the timer runs out at 1.2 x real time (about 0.83 s), then "OK"; the game stays
// stopped until the OK button closes the dialog.
TEST_F(IOSRateMenuSupportManagerTest, LoadingTurnsToOkAfterAbout083SecondsAndOkResumesTheGame) {
  IOSRateMenuSupportManager* dialog = nullptr;
  loadScene("Boot", [&] {
    eng::SceneObject* root = eng::SceneObject::create("NoticeRateDialog");
    eng::ui::makeCanvas("Canvas", 0, root);
    dialog = root->addComponent<IOSRateMenuSupportManager>();
    dialog->txt_Loading = eng::ui::makeText(root, "txt_Loading", eng::ui::Place::fill(), "Loading");
    dialog->txt_Ok = eng::ui::makeText(root, "txt_Ok", eng::ui::Place::fill(), "Thanks");
    eng::ui::makeButton(dialog->txt_Ok.get(), "OkButton", eng::ui::Place::center({100, 50}), "OK")
        ->onClick.add(dialog, &IOSRateMenuSupportManager::okButtonCLicked);
  });
  step();
  EXPECT_EQ(eng::Time::timeScale(), 0);
  EXPECT_TRUE(dialog->txt_Loading->gameObject().activeSelf());
  EXPECT_FALSE(dialog->txt_Ok->gameObject().activeSelf());

  runFor(0.4);
  eng::Time::setTimeScale(1);  // someone resumes the game: the dialog stops it again
  runFor(0.4);
  EXPECT_EQ(eng::Time::timeScale(), 0);
  EXPECT_TRUE(dialog->txt_Loading->gameObject().activeSelf());
  EXPECT_FALSE(eng::ui::click("//OkButton")) << "no OK while loading";
  runFor(0.1);
  EXPECT_FALSE(dialog->txt_Loading->gameObject().activeSelf());
  EXPECT_TRUE(dialog->txt_Ok->gameObject().activeSelf());

  ASSERT_TRUE(eng::ui::click("//OkButton"));
  step();
  EXPECT_EQ(eng::Time::timeScale(), 1);
  EXPECT_EQ(rt().world().findByPath("//NoticeRateDialog"), nullptr);
}

}  // namespace
}  // namespace gb
