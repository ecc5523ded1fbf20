/*
 * Draws bordered backgrounds with an "AD" label for three kinds of banner: plain, adaptive and
 * native. For each kind, a Set call stores a size, from the view or from a default, and drops the
 * cached picture. The next onGui pads that size, paints and places the frame, and caches it for
 * later passes. A Destroy call zeroes the size, which ends the drawing. Separately, awake and
 * update track the safe area, whose last value GetBannerPosition reads.
 */
#include "game/ads/BannerBgManager.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Gui.h"
#include "game/ads/AdController.h"
#include "services/ads/BannerView.h"

namespace gb {

// ---- BannerImage

BannerImage::BannerImage(int width, int height, eng::Color fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

// Reads outside the image give a transparent colour and writes there are ignored, so callers need
// no bounds checks of their own.
eng::Color BannerImage::getPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return eng::Color::clear();
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void BannerImage::setPixel(int x, int y, eng::Color colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = colour;
}

void BannerImage::fillRect(int x, int y, int w, int h, eng::Color colour) {
  // The rectangle is clipped to the image: x = -5 with w = 20 fills columns 0 to 14.
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  for (int row = y0; row < y1; ++row)
    std::fill(pixels_.begin() + static_cast<size_t>(row) * width_ + x0,
              pixels_.begin() + static_cast<size_t>(row) * width_ + x1, colour);
}

// Turns the pixels into coloured rectangles, the only thing draw uses, so later pixel changes stay
// invisible until apply runs again. A 100 x 50 frame with a 3 pixel border in another colour gives
// five patches: one for the top rows, three for the left, middle and right of the rows between,
// and one for the bottom rows.
void BannerImage::apply() {
  // Each row as runs of one colour; consecutive rows with the same runs share one band.
  struct Run {
    int x0, x1;
    eng::Color colour;
    bool operator==(const Run&) const = default;
  };
  patches_.clear();
  std::vector<Run> band, row;
  int bandTop = 0;
  // Emits one patch per run of the open band, covering the rows from bandTop up to, but not
  // including, bandBottom.
  auto closeBand = [&](int bandBottom) {
    for (const Run& r : band)
      patches_.push_back({{static_cast<float>(r.x0), static_cast<float>(bandTop),
                           static_cast<float>(r.x1 - r.x0), static_cast<float>(bandBottom - bandTop)},
                          r.colour});
  };
  for (int y = 0; y < height_; ++y) {
    row.clear();
    for (int x = 0; x < width_;) {
      const eng::Color c = getPixel(x, y);
      int end = x + 1;
      while (end < width_ && getPixel(end, y) == c) ++end;
      row.push_back({x, end, c});
      x = end;
    }
    // Row 0 has no predecessor, so it neither extends nor closes a band; it only opens the first
    // one.
    if (y > 0 && row == band) continue;
    if (y > 0) closeBand(y);
    // The swap hands the new row over without copying; the old runs now in row are cleared at the
    // next pass.
    band.swap(row);
    bandTop = y;
  }
  // The last band has no differing row after it to close it, so it is closed at the image's bottom
  // edge.
  if (height_ > 0) closeBand(height_);
}

void BannerImage::draw(const eng::Rect& where) const {
  if (width_ <= 0 || height_ <= 0) return;
  // Patches are kept in image pixels and scaled to the target: a 300 pixel wide image drawn 600
  // wide doubles each x and width.
  const float sx = where.width / static_cast<float>(width_);
  const float sy = where.height / static_cast<float>(height_);
  for (const Patch& p : patches_) {
    if (p.colour.a <= 0) continue;
    eng::Gui::box({where.x + p.rect.x * sx, where.y + p.rect.y * sy, p.rect.width * sx, p.rect.height * sy},
                  p.colour);
  }
}

// ---- BannerBgManager

namespace {

AdController* adManager() { return AdController::instance.get().get(); }

// Looked up at each call, so a change of the setting takes effect at the next size or position
// calculation. Without an ad manager the answer is false.
bool hasSmartBanner() {
  AdController* ads = adManager();
  return ads && ads->HasSmartbanner;
}

// A frame: filled, with `sides` pixel columns on the left and right and `rows` pixel rows on
// the top and bottom in the border colour.
BannerImage paintFrame(float width, float height, eng::Color fill, eng::Color border, int sides, int rows) {
  // Fractions are cut off: a width of 353.5 gives 353 columns. Placement therefore uses the
  // image's own size, not the stored float.
  BannerImage image(static_cast<int>(width), static_cast<int>(height), fill);
  const int w = image.width(), h = image.height();
  // The four bars overlap in the corners, which does no harm because they share one colour.
  image.fillRect(0, 0, w, rows, border);
  image.fillRect(0, h - rows, w, rows, border);
  image.fillRect(0, 0, sides, h, border);
  image.fillRect(w - sides, 0, sides, h, border);
  return image;
}

// Whole numbers without a fraction, others in their shortest form ("1280", "12.5").
std::string number(float value) {
  char buffer[64];  // the longest float in fixed notation fits
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  // to_chars writes no terminating zero, so the end of the text has to come from result.ptr.
  return std::string(buffer, result.ptr);
}

}  // namespace

// Both flags are reset here, whatever content had set. The first Refresh runs now so that
// LastSafeArea is up to date before a frame is placed.
void BannerBgManager::awake() {
  ConformX = false;
  ConformY = false;
  Refresh();
}

void BannerBgManager::update() { Refresh(); }

// A null view, or a width or height not above zero, falls back to the default size. The negated
// comparisons also send a NaN there. Dropping the picture makes onGui pad and paint afresh for the
// new size.
void BannerBgManager::SetBannerSize(const std::shared_ptr<services::ads::BannerView>& view) {
  bannerTexture.reset();
  bannerWidht = view ? view->widthInPixels() : 0;
  bannerHeight = view ? view->heightInPixels() : 0;
  // Cleared before the fallback, which sets it again when the default size is used.
  bannerPlaceholder = false;
  if (!(bannerWidht > 0) || !(bannerHeight > 0)) SetDefaultBannerSize();
}

// Works as SetBannerSize does, but of the size taken here only the height lasts: onGui replaces
// the width with the screen's when it builds the frame.
void BannerBgManager::SetAdaptivBannerSize(const std::shared_ptr<services::ads::BannerView>& view) {
  adaptiveTexture.reset();
  adaptiveBannerWidht = view ? view->widthInPixels() : 0;
  adaptiveBannerHeight = view ? view->heightInPixels() : 0;
  adaptivePlaceholder = false;
  if (!(adaptiveBannerWidht > 0) || !(adaptiveBannerHeight > 0)) SetDefaultAdaptiveBannerSize();
}

void BannerBgManager::SetNativeSize(const std::shared_ptr<services::ads::BannerView>& view) {
  nativeTexture.reset();
  nativeWidht = view ? view->widthInPixels() : 0;
  nativeHeight = view ? view->heightInPixels() : 0;
  nativePlaceholder = false;
  if (!(nativeWidht > 0) || !(nativeHeight > 0)) SetDefaultNativeSize();
}

// Converts sizes given for 160 dpi into pixels: at 320 dpi, 290 x 30 becomes 580 x 60. A smart
// banner takes the whole screen width instead. The placeholder flag makes onGui write a text into
// the frame.
void BannerBgManager::SetDefaultBannerSize() {
  const float dpi = eng::Screen::dpi();
  defaultBannerWidht = hasSmartBanner() ? static_cast<float>(eng::Screen::width()) : dpi * 290 / 160;
  defaultBannerHeight = dpi * 30 / 160;
  bannerWidht = defaultBannerWidht;
  bannerHeight = defaultBannerHeight;
  bannerPlaceholder = true;
}

void BannerBgManager::SetDefaultAdaptiveBannerSize() {
  defaultAdaptiveWidht = static_cast<float>(eng::Screen::width());
  // At 320 dpi this is 40 pixels, and the frame built from it is 70 high after onGui's padding.
  defaultAdaptiveHeight = eng::Screen::dpi() * 20 / 160;
  adaptiveBannerWidht = defaultAdaptiveWidht;
  adaptiveBannerHeight = defaultAdaptiveHeight;
  adaptivePlaceholder = true;
}

// At 320 dpi the default is 540 x 460, or the screen width by 460 with a smart banner.
void BannerBgManager::SetDefaultNativeSize() {
  const float dpi = eng::Screen::dpi();
  defaultNativeWidht = hasSmartBanner() ? static_cast<float>(eng::Screen::width()) : dpi * 270 / 160;
  defaultNativeHeight = dpi * 230 / 160;
  nativeWidht = defaultNativeWidht;
  nativeHeight = defaultNativeHeight;
  nativePlaceholder = true;
}

// Zeroing the size is what stops the drawing. Dropping the picture alone would make onGui build it
// again, with the padding added a second time.
void BannerBgManager::DestroyBannerBG() {
  bannerTexture.reset();
  bannerWidht = bannerHeight = 0;
}

void BannerBgManager::DestroyAdaptiveBannerBG() {
  adaptiveTexture.reset();
  adaptiveBannerWidht = adaptiveBannerHeight = 0;
}

void BannerBgManager::DestroyNativeG() {
  nativeTexture.reset();
  nativeWidht = nativeHeight = 0;
}

void BannerBgManager::onGui() {
  AdController* ads = adManager();
  // Sizes and cached pictures are kept while the background is switched off, so it returns
  // unchanged.
  if (!ads || !ads->showBannerBackground) return;

  showBannerBg = bannerWidht > 0 && bannerHeight > 0;
  showAdaptiveBg = adaptiveBannerWidht > 0 && adaptiveBannerHeight > 0;
  showNativeBg = nativeWidht > 0 && nativeHeight > 0;
  SafeAreaRect = ScreenSafeArea ? ScreenSafeArea() : eng::Screen::safeArea();
  const float W = static_cast<float>(eng::Screen::width());
  // The plain and native frames move right by the width the safe area lacks: 120 pixels for a safe
  // width of 1800 on a 1920 screen. The adaptive frame spans the screen and is not moved.
  const float shift = W - SafeAreaRect.width;

  if (showBannerBg) {
    // The padding goes into the stored size itself, so it may be added only once per Set call,
    // when the picture is built: 580 x 60 becomes 610 x 80. The position is computed here too, so
    // a changed banner_Position shows only after the picture has been dropped.
    if (!bannerTexture) {
      bannerWidht += 30;
      bannerHeight += 20;
      bannerTexture =
          paintFrame(bannerWidht, bannerHeight, BannerColor, bannerBorderColor, borderWidth, borderWidth);
      bannerPos = GetBannerPosition(ads->banner_Position, *bannerTexture, 0);
      // Must come before the first draw, since an image without patches draws nothing.
      bannerTexture->apply();
    }
    bannerTexture->draw({bannerPos.posX + shift, bannerPos.posY, static_cast<float>(bannerTexture->width()),
                         static_cast<float>(bannerTexture->height())});
    drawLabel(bannerPos.labelX + shift, bannerPos.labelY);
    if (bannerPlaceholder)
      drawPlaceholder({bannerPos.posX + shift, bannerPos.posY, static_cast<float>(bannerTexture->width()),
                       static_cast<float>(bannerTexture->height())});
  }

  if (showAdaptiveBg) {
    if (!adaptiveTexture) {
      // The view's own width is replaced by the screen's; only the height is padded, and the side
      // borders are a single pixel.
      adaptiveBannerWidht = W;
      adaptiveBannerHeight += 30;
      adaptiveTexture = paintFrame(adaptiveBannerWidht, adaptiveBannerHeight, adaptiveColor,
                                   adaptiveBorderColor, 1, borderWidth);
      adaptivePos = GetBannerPosition(ads->adaptiveBannerPosition, *adaptiveTexture, 1);
      adaptiveTexture->apply();
    }
    // Drawn at the stored float size, so draw stretches the whole-pixel image slightly when the
    // height has a fraction.
    adaptiveTexture->draw({adaptivePos.posX, adaptivePos.posY, W, adaptiveBannerHeight});
    drawLabel(adaptivePos.labelX, adaptivePos.labelY);
    if (adaptivePlaceholder) drawPlaceholder({adaptivePos.posX, adaptivePos.posY, W, adaptiveBannerHeight});
  }

  if (showNativeBg) {
    // Padded once per build, like the plain banner, and placed by its own position setting.
    if (!nativeTexture) {
      nativeWidht += 30;
      nativeHeight += 20;
      nativeTexture =
          paintFrame(nativeWidht, nativeHeight, nativeColor, nativeBorderColor, borderWidth, borderWidth);
      nativePos = GetBannerPosition(ads->nativebannerPosition, *nativeTexture, 2);
      nativeTexture->apply();
    }
    nativeTexture->draw({nativePos.posX + shift, nativePos.posY, static_cast<float>(nativeTexture->width()),
                         static_cast<float>(nativeTexture->height())});
    drawLabel(nativePos.labelX + shift, nativePos.labelY);
    if (nativePlaceholder)
      drawPlaceholder({nativePos.posX + shift, nativePos.posY, static_cast<float>(nativeTexture->width()),
                       static_cast<float>(nativeTexture->height())});
  }
}

void BannerBgManager::drawPlaceholder(const eng::Rect& frame) const {
  // Inside the border, clear of the "AD" label's row.
  const float inset = static_cast<float>(borderWidth) + 2;
  const eng::Rect inner{frame.x + inset, frame.y + inset, frame.width - 2 * inset, frame.height - 2 * inset};
  // A frame with too little room inside its border gets no text; the negated tests also reject
  // negative sizes.
  if (!(inner.width > 8) || !(inner.height > 8)) return;
  // The text grows with the frame: an inner height of 100 gives size 16. Below about 56 the
  // minimum of 9 holds, and above 137.5 the maximum of 22.
  const float fontSize = std::clamp(inner.height * 0.16f, 9.0f, 22.0f);
  eng::Gui::label(inner, "Advertisement", fontSize, {adLabelColor.r, adLabelColor.g, adLabelColor.b, 0.6f},
                  eng::UiHAlign::Center, eng::UiVAlign::Middle);
}

void BannerBgManager::drawLabel(float x, float y) const {
  // The GUI has no bold style; the label keeps its size and colour.
  eng::Gui::label({x, y, static_cast<float>(label_Widht), static_cast<float>(label_Height)}, "AD",
                  static_cast<float>(label_FontSize), adLabelColor);
}

// Gives the top-left corners of the frame and of its label, with y growing downwards. The callers
// pass kind 0 for the plain, 1 for the adaptive and 2 for the native banner. At the top of the
// screen the label sits at the frame's lower edge, and at the bottom at its upper edge, so it
// faces the middle of the screen.
BannerPositionValues BannerBgManager::GetBannerPosition(BannerPosition position, const BannerImage& image,
                                                        int kind) const {
  const int W = eng::Screen::width(), H = eng::Screen::height();
  const int w = image.width(), h = image.height();
  const int b = borderWidth, lw = label_Widht, fs = label_FontSize;
  const float sy = LastSafeArea.y;
  // Each half is rounded down on its own: a 610 pixel frame on a 1920 screen starts at 960 - 305 =
  // 655.
  const float centreX = static_cast<float>(W / 2 - w / 2);  // NOLINT(bugprone-integer-division): whole pixels

  BannerPositionValues v;
  switch (position) {
    case BannerPosition::Top:
      v.posX = centreX;
      v.posY = 0;
      v.labelX = v.posX + w - lw;
      v.labelY = v.posY + h - b - fs;
      break;
    case BannerPosition::Bottom:
      v.posX = centreX;
      v.posY = static_cast<float>(H - h);
      v.labelX = v.posX + w - lw;
      v.labelY = v.posY + b;
      break;
    case BannerPosition::TopLeft:
      v.posX = 0;
      v.posY = 0;
      v.labelX = v.posX + w - lw;
      v.labelY = v.posY + h - b - 12;
      break;
    case BannerPosition::TopRight:
      v.posX = static_cast<float>(W - w);
      v.posY = 0;
      v.labelX = v.posX + b;
      v.labelY = v.posY + h - b - fs;
      break;
    case BannerPosition::BottomLeft:
      v.posX = 0;
      v.posY = static_cast<float>(H - h) - sy;
      v.labelX = v.posX + w - lw;
      v.labelY = v.posY + b;
      break;
    case BannerPosition::BottomRight:
      v.posX = static_cast<float>(W - w);
      v.posY = static_cast<float>(H - h);
      v.labelX = v.posX + b;
      v.labelY = v.posY + b;
      break;
    case BannerPosition::Center:
      v.posX = centreX;
      v.posY = static_cast<float>(H / 2 - h / 2);  // NOLINT(bugprone-integer-division): whole pixels
      v.labelX = v.posX + w - lw;
      v.labelY = v.posY + h - b - fs;
      break;
    default:
      // Leaves before the adjustments below, so a position without a case keeps the default values
      // of v.
      return v;
  }

  // A smart banner spans the screen: its label moves in from the edge.
  if (kind == 0 && hasSmartBanner() &&
      (position == BannerPosition::Top || position == BannerPosition::Bottom ||
       position == BannerPosition::Center)) {
    // With b = 3, lw = 25 and fs = 12, the label starts 40 pixels before the frame's right edge
    // instead of 25.
    v.labelX = v.posX + w - (b + lw + fs);
    v.labelY = position == BannerPosition::Bottom ? v.posY + b : v.posY + h - (fs + b);
  }
  // The adaptive frame spans the screen.
  if (kind == 1) v.posX = 0;
  return v;
}

eng::Rect BannerBgManager::GetSafeArea() const { return eng::Screen::safeArea(); }

// Polled each frame, but goes on only when the area, the screen size or the orientation differs
// from the last one seen, so the log line below appears once per change.
void BannerBgManager::Refresh() {
  const eng::Rect area = GetSafeArea();
  const ScreenSize size{eng::Screen::width(), eng::Screen::height()};
  const eng::ScreenOrientation orientation = eng::Screen::orientation();
  if (area == LastSafeArea && size == LastScreenSize && LastOrientation == orientation) return;
  LastScreenSize = size;
  LastOrientation = orientation;
  ApplySafeArea(area);
}

void BannerBgManager::ApplySafeArea(eng::Rect area) {
  // The area is stored as reported, before it is widened. Refresh compares the next reading with
  // this value, so storing the widened one would look like a change in every frame on a screen
  // with insets.
  LastSafeArea = area;
  const float screenW = static_cast<float>(eng::Screen::width());
  const float screenH = static_cast<float>(eng::Screen::height());
  // An axis that does not conform is widened to the full screen. This alters only the by-value
  // parameter, whose single use afterwards is the log line.
  if (!ConformX) {
    area.x = 0;
    area.width = screenW;
  }
  if (!ConformY) {
    area.y = 0;
    area.height = screenH;
  }
  if (Logging)
    eng::Log::write("New safe area applied to " + name() + ": x=" + number(area.x) + ", y=" + number(area.y) +
                    ", w=" + number(area.width) + ", h=" + number(area.height) +
                    " on full extents w=" + number(screenW) + ", h=" + number(screenH));
}

}  // namespace gb
