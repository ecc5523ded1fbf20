/*
 * Checks the frames that BannerBgManager paints behind ads: their size, pixels, place on screen
 * and labels, and how it follows the safe area. The fixture swaps the GUI backend for one that
 * writes each box and label into a shared record. A test sets a size on the painter, runs a frame,
 * and then compares the painted texture with what was recorded. The size has to be set before the
 * frame, since painting happens during the GUI pass and adds a margin to the stored size. Position
 * and size rules are also tested by direct calls, without drawing.
 */
#include "game/ads/BannerBgManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Gui.h"
#include "game/ads/AdController.h"
#include "services/ads/AdsFixture.h"
#include "services/ads/BannerView.h"

namespace gb {
namespace {

namespace ads = services::ads;
using Pos = ads::AdPosition;

// Fill and border differ in every channel, and the adaptive pair differs from this one, so a
// single pixel tells which part of which frame it belongs to.
const eng::Color kFill{0.1f, 0.2f, 0.3f, 1};
const eng::Color kBorder{0.9f, 0.8f, 0.7f, 1};
const eng::Color kAdaptiveFill{0.3f, 0.1f, 0.1f, 1};
const eng::Color kAdaptiveBorder{0.1f, 0.9f, 0.1f, 1};
const eng::Color kLabel{1, 1, 0, 1};

// Records what the GUI pass draws.
struct GuiRecord {
  struct Box {
    eng::Rect rect;
    eng::Color colour;
  };
  struct Label {
    eng::Rect rect;
    std::string text;
    float fontSize;
    eng::Color colour;
  };
  // Both lists keep drawing order, which lets the tests address the AD label as entry 0 and the
  // caption as entry 1.
  std::vector<Box> boxes;
  std::vector<Label> labels;
};

// Turns GUI calls into entries of the record. The GUI takes ownership of the backend, so the
// record is shared: the fixture can go on reading it whatever happens to the backend.
class RecordingGui final : public eng::GuiBackend {
 public:
  explicit RecordingGui(std::shared_ptr<GuiRecord> record) : record_(std::move(record)) {}
  void label(const eng::Rect& rect, std::string_view text, float fontSize, eng::Color colour, eng::UiHAlign,
             eng::UiVAlign) override {
    // The text arrives as a view, so it is copied into a string that outlives the call.
    record_->labels.push_back({rect, std::string(text), fontSize, colour});
  }
  void box(const eng::Rect& rect, eng::Color colour) override { record_->boxes.push_back({rect, colour}); }
  // Reports every button as not pressed, so no click can alter a test.
  bool button(const eng::Rect&, std::string_view) override { return false; }

 private:
  std::shared_ptr<GuiRecord> record_;
};

// The bounding rect of a set of boxes.
eng::Rect bounds(const std::vector<GuiRecord::Box>& boxes) {
  // The limits start inverted, so the first box replaces all four. With no boxes the width and
  // height come out as about -2e9, which cannot match an expected frame.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const auto& b : boxes) {
    x0 = std::min(x0, b.rect.x);
    y0 = std::min(y0, b.rect.y);
    x1 = std::max(x1, b.rect.x + b.rect.width);
    y1 = std::max(y1, b.rect.y + b.rect.height);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// The image rebuilt from its draw patches; pixels no patch covers stay clear.
BannerImage rasterise(const BannerImage& image) {
  BannerImage out(image.width(), image.height(), eng::Color::clear());
  // Patches are applied in list order, so a later one covers an earlier one, such as a border
  // strip over the fill. A gap stays clear and then counts as a wrong pixel, since the test
  // colours are all opaque.
  for (const auto& p : image.patches())
    out.fillRect(int(p.rect.x), int(p.rect.y), int(p.rect.width), int(p.rect.height), p.colour);
  return out;
}

// A painter on the ad manager's object, as the manager makes it: a 1280 x 720 screen at 320 dpi.
// The manager's own start-up begins with the first frame; with no services installed it only logs.
class BannerBgManagerTest : public gbtest::AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    // Set before a test calls make(), because placeholder sizes depend on the density.
    platform().dpi = 320;
    eng::Gui::setBackend(std::make_unique<RecordingGui>(gui));
  }
  void TearDown() override {
    // Takes the recording backend out before the base fixture shuts down, so that it does not
    // carry over into the next test.
    eng::Gui::setBackend(nullptr);
    AdsTest::TearDown();
  }
  eng::PlatformSystem& platform() { return rt().system<eng::PlatformSystem>(); }

  void make(bool logging = false) {
    loadScene("Boot", [&] {
      eng::SceneObject* object = eng::SceneObject::create("AdController");
      // The object stays inactive while it is put together, so neither component wakes until
      // setActive(true) below, when colours, logging and the manager's switches are already in
      // place.
      object->setActive(false);
      ad = object->addComponent<AdController>();
      ad->showBannerBackground = true;
      ad->showLogs = false;
      painter = object->addComponent<BannerBgManager>();
      // Banner and native frames share their colours; only the adaptive frame has a pair of its
      // own.
      painter->BannerColor = painter->nativeColor = kFill;
      painter->bannerBorderColor = painter->nativeBorderColor = kBorder;
      painter->adaptiveColor = kAdaptiveFill;
      painter->adaptiveBorderColor = kAdaptiveBorder;
      painter->adLabelColor = kLabel;
      painter->Logging = logging;
      object->setActive(true);
    });
    // The painter must be the one the ad manager refers to, as the tests steer it through the
    // manager's settings. A failed ASSERT leaves only make(), not the calling test.
    ASSERT_EQ(ad->bannerBGScript.get(), painter);
  }
  // One frame whose GUI pass alone is recorded.
  void frame() {
    // The record grows with every GUI pass, so what an earlier frame drew has to go first.
    gui->boxes.clear();
    gui->labels.clear();
    step();
  }
  int safeAreaLines() const {
    // Held in a local so that begin and end come from the same container.
    const auto lines = log.lines();
    return int(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("New safe area applied") != std::string::npos;
    }));
  }

  // Created with the fixture object, so it exists by the time SetUp() hands it to the backend.
  std::shared_ptr<GuiRecord> gui = std::make_shared<GuiRecord>();
  AdController* ad = nullptr;
  BannerBgManager* painter = nullptr;
};

TEST_F(BannerBgManagerTest, StandardPlaceholderAt320DpiIsDrawnAsA610By80FrameWithItsLabel) {
  make();
  painter->SetDefaultBannerSize();
  EXPECT_EQ(painter->defaultBannerWidht, 580);
  EXPECT_EQ(painter->defaultBannerHeight, 60);
  EXPECT_EQ(painter->bannerWidht, 580);
  EXPECT_EQ(painter->bannerHeight, 60);

  // Painting adds 30 to the width and 20 to the height: 580 x 60 becomes 610 x 80. The frame then
  // sits at x = (1280 - 610) / 2 = 335 and y = 720 - 80 = 640.
  frame();
  ASSERT_TRUE(painter->bannerTexture);
  EXPECT_EQ(painter->bannerTexture->width(), 610);
  EXPECT_EQ(painter->bannerTexture->height(), 80);
  EXPECT_TRUE(painter->showBannerBg);
  EXPECT_FALSE(painter->showAdaptiveBg);
  EXPECT_FALSE(painter->showNativeBg);
  // Bottom: centred on the 1280-pixel width, on the bottom edge.
  EXPECT_EQ(bounds(gui->boxes), (eng::Rect{335, 640, 610, 80}));
  ASSERT_EQ(gui->labels.size(), 2u);
  EXPECT_EQ(gui->labels[0].text, "AD");
  // The 20-wide label ends flush with the frame's right edge: 335 + 610 - 20 = 925. Its top is 3
  // below the frame's top.
  EXPECT_EQ(gui->labels[0].rect, (eng::Rect{925, 643, 20, 20}));
  EXPECT_EQ(gui->labels[0].fontSize, 12);
  EXPECT_EQ(gui->labels[0].colour, kLabel);
  // A placeholder frame (no ad in its view yet) says what the space is for, inside its border.
  EXPECT_EQ(gui->labels[1].text, "Advertisement");
  EXPECT_GT(gui->labels[1].rect.x, 335);
  // 945 is the frame's right edge, 335 + 610.
  EXPECT_LT(gui->labels[1].rect.x + gui->labels[1].rect.width, 945);

  // Painting writes the enlarged size back to bannerWidht, so painting again in this frame would
  // give 640 instead of 610.
  frame();
  EXPECT_EQ(painter->bannerWidht, 610) << "painted once: the frame does not grow frame by frame";
  EXPECT_EQ(bounds(gui->boxes), (eng::Rect{335, 640, 610, 80}));

  // The standard frame moves right by what the safe area takes off the width.
  painter->ScreenSafeArea = [] { return eng::Rect{0, 0, 1200, 720}; };
  // The safe area is 1280 - 1200 = 80 narrower than the screen, so the frame goes from 335 to 415
  // and the label from 925 to 1005.
  frame();
  EXPECT_EQ(bounds(gui->boxes), (eng::Rect{415, 640, 610, 80}));
  EXPECT_EQ(gui->labels[0].rect.x, 1005);

  // Nothing at all while the manager's setting is off; a cleared frame is not drawn.
  ad->showBannerBackground = false;
  frame();
  EXPECT_TRUE(gui->boxes.empty() && gui->labels.empty());
  // Switched back on first, so that the next empty frame can only come from DestroyBannerBG().
  ad->showBannerBackground = true;
  painter->DestroyBannerBG();
  frame();
  EXPECT_TRUE(gui->boxes.empty() && gui->labels.empty());
  EXPECT_FALSE(painter->bannerTexture);
  EXPECT_EQ(painter->bannerWidht, 0);
  EXPECT_EQ(painter->bannerHeight, 0);
}

TEST_F(BannerBgManagerTest, FramesAreFilledWithBordersAndDrawnPixelForPixel) {
  make();
  // Has to precede the frame, since the border is painted into the texture.
  painter->borderWidth = 3;
  painter->SetDefaultBannerSize();          // 610 x 80 when painted
  painter->SetDefaultAdaptiveBannerSize();  // 1280 x (40 + 30)
  frame();
  // Both textures are optionals, and they are dereferenced right below.
  ASSERT_TRUE(painter->bannerTexture && painter->adaptiveTexture);

  // A reference into the painter's own texture. It holds because no later line of this test runs a
  // frame, sets a size or clears the texture.
  const BannerImage& banner = *painter->bannerTexture;
  const int w = banner.width(), h = banner.height();
  for (auto [x, y] :
       {std::pair{0, 0}, {2, 40}, {w - 1, h - 1}, {w - 3, 40}, {300, 2}, {300, h - 3}, {w - 1, 0}})
    EXPECT_EQ(banner.getPixel(x, y), kBorder) << x << "," << y;
  // The innermost neighbours of the border: with a width of 3, pixel 2 is still border and pixel 3
  // is fill, and likewise w - 3 against w - 4 on the far side.
  for (auto [x, y] : {std::pair{3, 3}, {w - 4, h - 4}, {300, 40}, {3, h - 4}})
    EXPECT_EQ(banner.getPixel(x, y), kFill) << x << "," << y;

  const BannerImage& adaptive = *painter->adaptiveTexture;
  EXPECT_EQ(adaptive.width(), 1280);
  EXPECT_EQ(adaptive.height(), 70);
  EXPECT_EQ(painter->adaptiveBannerWidht, 1280);
  EXPECT_EQ(painter->adaptiveBannerHeight, 70);
  // One pixel column on the sides, borderWidth rows at the top and bottom.
  for (auto [x, y] : {std::pair{0, 35}, {1279, 35}, {640, 0}, {640, 2}, {640, 67}, {640, 69}})
    EXPECT_EQ(adaptive.getPixel(x, y), kAdaptiveBorder) << x << "," << y;
  for (auto [x, y] : {std::pair{1, 35}, {1278, 35}, {640, 3}, {640, 66}})
    EXPECT_EQ(adaptive.getPixel(x, y), kAdaptiveFill) << x << "," << y;
  // Drawn at the bottom over the whole width, without the safe-area shift.
  EXPECT_EQ(painter->adaptivePos.posX, 0);
  // 720 - 70 = 650, the frame's height taken from the screen's bottom edge.
  EXPECT_EQ(painter->adaptivePos.posY, 650);

  // What is drawn is exactly the painted pixels: the patches rebuild each image.
  for (const BannerImage* image : {&banner, &adaptive}) {
    // Comparing every pixel catches a patch that is misplaced, missing or off by one, which the
    // sampled points above could miss.
    const BannerImage rebuilt = rasterise(*image);
    int wrong = 0;
    for (int y = 0; y < image->height(); ++y)
      for (int x = 0; x < image->width(); ++x)
        wrong += rebuilt.getPixel(x, y) == image->getPixel(x, y) ? 0 : 1;
    EXPECT_EQ(wrong, 0);
    // One fill and four strips make five. Without this limit, one patch per pixel would pass the
    // comparison too.
    EXPECT_LE(image->patches().size(), 5u) << "a frame is a fill and its border strips";
  }
  EXPECT_EQ(gui->labels.size(), 4u) << "each frame's AD label and placeholder caption";
}

// One row of the placement table. The rows use kind 0 for the standard banner, 1 for adaptive and
// 2 for native; smart is copied to HasSmartbanner before the call.
struct PositionCase {
  const char* name;
  Pos position;
  int kind;
  bool smart;
  BannerPositionValues expected;
};

// The expected numbers follow from the 611 x 81 image. Right-hand positions start at 1280 - 611 =
// 669 and bottom ones at 720 - 81 = 639. Top's label sits at x = 335 + 611 - 20 = 926 and y = 81 -
// 14 - 3 = 64, while TopLeft's font size of 12 gives 66. BottomLeft also takes off the safe area's
// y: 639 - 24 = 615. A smart banner at Top, Bottom or Center moves its label 17 further left, from
// 926 to 909.
TEST_F(BannerBgManagerTest, GetBannerPositionPlacesFrameAndLabelPerPosition) {
  make();
  painter->borderWidth = 3;
  painter->label_Widht = 20;
  painter->label_FontSize = 14;  // apart from TopLeft's fixed 12
  platform().setSafeArea({0, 24, 1280, 696});
  // Makes the painter read the new safe area now, as no frame runs in this test. The BottomLeft
  // row depends on it.
  painter->Refresh();
  ASSERT_EQ(painter->LastSafeArea.y, 24);
  // 1280 x 720 screen, 611 x 81 image: halves truncated apart (640 - 305, 360 - 40).
  const BannerImage image(611, 81, kFill);
  const PositionCase cases[] = {
      {"Top", Pos::Top, 0, false, {335, 0, 926, 64}},
      {"Bottom", Pos::Bottom, 0, false, {335, 639, 926, 642}},
      {"TopLeft drops its label by 12", Pos::TopLeft, 0, false, {0, 0, 591, 66}},
      {"TopRight", Pos::TopRight, 0, false, {669, 0, 672, 64}},
      {"BottomLeft sits above the safe area's y", Pos::BottomLeft, 0, false, {0, 615, 591, 618}},
      {"BottomRight", Pos::BottomRight, 0, false, {669, 639, 672, 642}},
      {"Center", Pos::Center, 0, false, {335, 320, 926, 384}},
      {"unknown position", static_cast<Pos>(9), 0, false, {0, 0, 0, 0}},
      {"smart Top: label further in", Pos::Top, 0, true, {335, 0, 909, 64}},
      {"smart Bottom", Pos::Bottom, 0, true, {335, 639, 909, 642}},
      {"smart Center", Pos::Center, 0, true, {335, 320, 909, 384}},
      {"smart TopLeft keeps the table", Pos::TopLeft, 0, true, {0, 0, 591, 66}},
      {"smart native keeps the table", Pos::Top, 2, true, {335, 0, 926, 64}},
      {"adaptive spans from x 0, label as computed", Pos::Top, 1, false, {0, 0, 926, 64}},
      {"adaptive BottomRight", Pos::BottomRight, 1, true, {0, 639, 672, 642}},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for every row, so that no row inherits the flag of the one before.
    ad->HasSmartbanner = c.smart;
    const BannerPositionValues v = painter->GetBannerPosition(c.position, image, c.kind);
    EXPECT_EQ(v.posX, c.expected.posX);
    EXPECT_EQ(v.posY, c.expected.posY);
    EXPECT_EQ(v.labelX, c.expected.labelX);
    EXPECT_EQ(v.labelY, c.expected.labelY);
  }
}

// Member pointers let a single loop put the banner, adaptive and native setters through the same
// checks. Only the width depends on the smart flag; the height is the same either way.
struct SizeCase {
  const char* name;
  void (BannerBgManager::*setSize)(const std::shared_ptr<ads::BannerView>&);
  float BannerBgManager::*width;
  float BannerBgManager::*height;
  std::optional<BannerImage> BannerBgManager::*texture;
  float smartWidth, plainWidth, height_;
};

TEST_F(BannerBgManagerTest, SetSizeFallsBackToPlaceholdersWhileTheViewReportsNoSize) {
  make();
  const SizeCase cases[] = {
      {"banner", &BannerBgManager::SetBannerSize, &BannerBgManager::bannerWidht,
       &BannerBgManager::bannerHeight, &BannerBgManager::bannerTexture, 1280, 580, 60},
      {"adaptive", &BannerBgManager::SetAdaptivBannerSize, &BannerBgManager::adaptiveBannerWidht,
       &BannerBgManager::adaptiveBannerHeight, &BannerBgManager::adaptiveTexture, 1280, 1280, 40},
      {"native", &BannerBgManager::SetNativeSize, &BannerBgManager::nativeWidht,
       &BannerBgManager::nativeHeight, &BannerBgManager::nativeTexture, 1280, 540, 460},
  };
  // No SDK: a view never loads and reports 0 x 0.
  const auto unloaded = ads::BannerView::create("u/banner", ads::AdSize::banner(), Pos::Bottom);
  for (const SizeCase& c : cases) {
    for (bool smart : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (smart ? " smart" : ""));
      ad->HasSmartbanner = smart;
      // A dummy texture, so that finding it gone proves the setter dropped it.
      painter->*c.texture = BannerImage(4, 4, kFill);
      (painter->*c.setSize)(unloaded);
      EXPECT_FALSE(painter->*c.texture) << "painted anew at the next pass";
      EXPECT_EQ(painter->*c.width, smart ? c.smartWidth : c.plainWidth);
      EXPECT_EQ(painter->*c.height, c.height_);
      (painter->*c.setSize)(nullptr);
      // A null view has to give the same placeholder width as a view without a size.
      EXPECT_EQ(painter->*c.width, smart ? c.smartWidth : c.plainWidth);
    }
  }
  // The loop ended on native with the smart flag on, so the native default width is the smart 1280
  // and not 540.
  EXPECT_EQ(painter->defaultNativeWidht, 1280);
  EXPECT_EQ(painter->defaultNativeHeight, 460);
  EXPECT_EQ(painter->defaultAdaptiveHeight, 40);

  // A placeholder size leaves a painted frame as it is.
  frame();
  ASSERT_TRUE(painter->nativeTexture);
  // Unlike SetNativeSize(), which drops the texture, this call works out the size only.
  painter->SetDefaultNativeSize();
  EXPECT_TRUE(painter->nativeTexture);
}

TEST_F(BannerBgManagerTest, SetSizeTakesALoadedViewsPixelSize) {
  // The ad services must be in place before the view is created and loaded, or it would keep
  // reporting 0 x 0.
  installAds();
  make();
  const auto view = ads::BannerView::create("u/banner", ads::AdSize::banner(), Pos::Bottom);
  view->load({});
  settle();
  // Guards the rest of the test: with a width of 0 the painter would fall back to its placeholder.
  ASSERT_GT(view->widthInPixels(), 0);
  painter->SetBannerSize(view);
  EXPECT_EQ(painter->bannerWidht, view->widthInPixels());
  EXPECT_EQ(painter->bannerHeight, view->heightInPixels());
  EXPECT_EQ(painter->defaultBannerWidht, 0) << "no placeholder worked out";
  frame();
  ASSERT_TRUE(painter->bannerTexture);
  // The same margins as for a placeholder, 30 across and 20 down, now added to the ad's real size.
  EXPECT_EQ(painter->bannerTexture->width(), int(view->widthInPixels()) + 30);
  EXPECT_EQ(painter->bannerTexture->height(), int(view->heightInPixels()) + 20);
}

// The count of log lines climbs by one per change: 1 on waking, 2 for the safe area, 3 for the
// resize, 4 for the orientation, 5 for the conforming extent. The extra frames after a change show
// that it is not applied again.
TEST_F(BannerBgManagerTest, EachSafeAreaChangeIsAppliedAndLoggedOnce) {
  make(/*logging=*/true);
  EXPECT_EQ(safeAreaLines(), 1) << "applied when the painter wakes";
  EXPECT_TRUE(log.contains(
      "New safe area applied to AdController: x=0, y=0, w=1280, h=720 on full extents w=1280, h=720"));
  EXPECT_FALSE(painter->ConformX || painter->ConformY);
  step(5);
  EXPECT_EQ(safeAreaLines(), 1);

  // The area is stored as read; the line widens both extents to the whole screen.
  platform().setSafeArea({40, 24, 1200, 696});
  step(5);
  EXPECT_EQ(safeAreaLines(), 2);
  EXPECT_EQ(painter->LastSafeArea, (eng::Rect{40, 24, 1200, 696}));

  // The screen's size counts as a change in its own right, and the full extents in the log line
  // follow it.
  platform().resize(1920, 1080);
  step(3);
  EXPECT_EQ(safeAreaLines(), 3);
  EXPECT_TRUE(log.contains("x=0, y=0, w=1920, h=1080 on full extents w=1920, h=1080"));
  EXPECT_EQ(painter->LastScreenSize, (BannerBgManager::ScreenSize{1920, 1080}));

  platform().orientation = eng::ScreenOrientation::LandscapeRight;
  step(3);
  EXPECT_EQ(safeAreaLines(), 4);
  EXPECT_EQ(painter->LastOrientation, eng::ScreenOrientation::LandscapeRight);

  // An extent that conforms keeps the safe area's own values.
  painter->ConformX = true;
  platform().setSafeArea({40, 24, 1180.5f, 696});
  // Only X conforms, so x and width keep 40 and 1180.5, while y and height are still widened to 0
  // and 1080.
  step();
  EXPECT_TRUE(log.contains(
      "New safe area applied to AdController: x=40, y=0, w=1180.5, h=1080 on full extents w=1920, h=1080"));

  painter->Logging = false;
  platform().setSafeArea({0, 0, 1920, 1080});
  step();
  // The count stays at the 5 reached by the conforming change: with logging off the area is still
  // stored, as the next line shows, but no line is written.
  EXPECT_EQ(safeAreaLines(), 5);
  EXPECT_EQ(painter->LastSafeArea, (eng::Rect{0, 0, 1920, 1080}));
}

}  // namespace
}  // namespace gb
