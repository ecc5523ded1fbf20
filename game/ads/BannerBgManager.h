#pragma once
// BannerBgManager: paints a frame behind each visible banner of the ad manager — a filled
// rectangle with a border and a small "AD" label, sized from the banner — so that the banner sits
// on a frame; without an ad it can show the frame alone as a placeholder.
//
// It lives on the ad manager's object (the manager creates it when its showBannerBackground
// setting is on) and reads AdController::instance for the smart-banner setting, the three banner
// positions and showBannerBackground; with no manager it draws nothing.
//
// Contracts a caller may rely on:
//  - SetBannerSize / SetAdaptivBannerSize / SetNativeSize take the kind's frame size from the view
//    (its pixel size, or the placeholder size while the view reports none) and have the frame
//    painted anew at the next drawing pass.
//  - SetDefault*Size sets the placeholder size as the frame size; a frame already painted stays.
//  - DestroyBannerBG / DestroyAdaptiveBannerBG / DestroyNativeG clear a kind's frame: nothing is
//    drawn for it until it is given a size again.
//  - A kind's frame is drawn in every GUI pass while its width and height are both above 0.
//  - The safe area is checked when the painter wakes and every frame; each change is stored in
//    LastSafeArea (and logged when Logging is on).
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/platform/Platform.h"
#include "services/ads/AdTypes.h"

namespace services::ads {
class BannerView;
}

namespace gb {

// A painted frame: whole pixels, row-major with the top row first. apply() works out the
// rectangles of one colour that draw() puts on screen, so a drawn image shows exactly its pixels;
// changes after the last apply() are not drawn.
class BannerImage {
 public:
  struct Patch {
    eng::Rect rect;  // in image pixels
    eng::Color colour;
  };

  BannerImage() = default;
  // Negative sizes count as 0.
  BannerImage(int width, int height, eng::Color fill);

  int width() const { return width_; }
  int height() const { return height_; }
  // Outside the image: clear (reading) and ignored (writing).
  eng::Color getPixel(int x, int y) const;
  void setPixel(int x, int y, eng::Color colour);
  // The part of the rectangle inside the image.
  void fillRect(int x, int y, int w, int h, eng::Color colour);

  void apply();
  const std::vector<Patch>& patches() const { return patches_; }
  // Draws the image stretched into `where` (screen pixels) with the immediate-mode GUI.
  void draw(const eng::Rect& where) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<eng::Color> pixels_;
  std::vector<Patch> patches_;
};

// Where a frame and its label go: the top-left corners, screen pixels, y downwards.
struct BannerPositionValues {
  float posX = 0, posY = 0;
  float labelX = 0, labelY = 0;
};

class BannerBgManager : public eng::Component {
 public:
  using BannerPosition = services::ads::AdPosition;
  // What gives the screen's safe area to the drawing pass; empty reads the device's.
  using SafeAreaSource = std::function<eng::Rect()>;
  struct ScreenSize {
    int width = 0, height = 0;
    friend bool operator==(ScreenSize, ScreenSize) = default;
  };

  // ---- settings
  eng::Color BannerColor{0.12f, 0.12f, 0.12f, 1}, bannerBorderColor{0.85f, 0.85f, 0.85f, 1};
  eng::Color adaptiveColor{0.12f, 0.12f, 0.12f, 1}, adaptiveBorderColor{0.85f, 0.85f, 0.85f, 1};
  eng::Color nativeColor{0.12f, 0.12f, 0.12f, 1}, nativeBorderColor{0.85f, 0.85f, 0.85f, 1};
  eng::Color adLabelColor = eng::Color::white();
  int borderWidth = 3;
  int label_Widht = 20, label_Height = 20;
  int label_FontSize = 12;
  SafeAreaSource ScreenSafeArea = [] { return eng::Screen::safeArea(); };
  bool Logging = false;

  // ---- frame state (0 width or height: no frame)
  float bannerWidht = 0, bannerHeight = 0;
  float adaptiveBannerWidht = 0, adaptiveBannerHeight = 0;
  float nativeWidht = 0, nativeHeight = 0;
  // The last placeholder sizes worked out.
  float defaultBannerWidht = 0, defaultBannerHeight = 0;
  float defaultAdaptiveWidht = 0, defaultAdaptiveHeight = 0;
  float defaultNativeWidht = 0, defaultNativeHeight = 0;
  // The kind's frame has the placeholder size (no ad has reached its view yet): the frame shows
  // an "Advertisement" caption until an ad is drawn over it.
  bool bannerPlaceholder = false, adaptivePlaceholder = false, nativePlaceholder = false;
  // The painted frames; none: paint again at the next drawing pass.
  std::optional<BannerImage> bannerTexture, adaptiveTexture, nativeTexture;
  // Worked out at each drawing pass: the kind's width and height are both above 0.
  bool showBannerBg = false, showAdaptiveBg = false, showNativeBg = false;
  BannerPositionValues bannerPos, adaptivePos, nativePos;

  // ---- safe area
  eng::Rect SafeAreaRect;  // as ScreenSafeArea gave it at the last drawing pass
  eng::Rect LastSafeArea;  // the device's, as last seen
  ScreenSize LastScreenSize;
  std::optional<eng::ScreenOrientation> LastOrientation;  // none: auto-rotation, matches no reading
  // Whether the safe area limits the horizontal / vertical extent (false: the whole screen).
  bool ConformX = false, ConformY = false;

  void awake() override;
  void update() override;
  void onGui() override;

  // Frame size from a view; a missing view counts as one that reports no size.
  void SetBannerSize(const std::shared_ptr<services::ads::BannerView>& view);
  void SetAdaptivBannerSize(const std::shared_ptr<services::ads::BannerView>& view);
  void SetNativeSize(const std::shared_ptr<services::ads::BannerView>& view);
  // Placeholder sizes from the screen's dpi (and width, for smart banners and the adaptive kind).
  void SetDefaultBannerSize();
  void SetDefaultAdaptiveBannerSize();
  void SetDefaultNativeSize();
  void DestroyBannerBG();
  void DestroyAdaptiveBannerBG();
  void DestroyNativeG();

  // Frame and label corners for an image of the kind (0 standard, 1 adaptive, 2 native) at a
  // banner position, on the current screen.
  BannerPositionValues GetBannerPosition(BannerPosition position, const BannerImage& image, int kind) const;

  // Checks the device's safe area, screen size and orientation; applies the safe area on a change.
  void Refresh();
  eng::Rect GetSafeArea() const;
  void ApplySafeArea(eng::Rect area);

 private:
  void drawLabel(float x, float y) const;
  void drawPlaceholder(const eng::Rect& frame) const;
};

}  // namespace gb
