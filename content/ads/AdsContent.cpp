/*
 * Supplies the cross-promotion card and the two rate prompts as prefabs, along with the records
 * that describe the promoted games. Each prefab builder puts a dialog component on the root,
 * creates the widgets below it and stores them in the component's fields, so the dialog code works
 * on fields and needs no lookups by name for them. The promoted games come from one table:
 * registerCrossPromotionContent turns each row into a record and lists the titles in a folder
 * record, and crossPromotionCards follows that list to read them back.
 */
#include "content/ads/AdsContent.h"

#include <string>

#include "content/ads/DialogStyle.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiBuild.h"
#include "game/ads/CrossPromotionDialog.h"
#include "game/ads/IOSRateMenuSupportManager.h"
#include "game/ads/NativeAndroidRateDialogListener.h"

namespace content {
namespace {

using namespace dialog;
using eng::Color;
using eng::ui::Place;

constexpr Color kFrame{0.07f, 0.09f, 0.15f, 1};
constexpr Color kDim{0, 0, 0, 0.62f};
constexpr Color kClose{0.86f, 0.24f, 0.24f, 1};
// Used both as the passive star picture and as the stars' fill when built, so the dialog opens
// with all stars looking unselected.
constexpr Color kStarOff{0.62f, 0.65f, 0.72f, 1};

// A picture slot: a rounded image with a centred caption label named "Caption" (see showPicture).
eng::UiImage* pictureSlot(eng::ui::Parent parent, const std::string& name, const Place& where,
                          float captionSize) {
  // The image is clear and the caption empty, so a slot shows nothing until a picture is put into
  // it. The caption keeps 12 units clear of the edges.
  eng::UiImage* image = eng::ui::makePanel(parent, name, where, Color::clear());
  image->sprite = "rounded";
  eng::ui::makeText(image, "Caption", Place::fill(12), "", captionSize, kWhite)->bold = true;
  return image;
}

// Rounds the button and sets its caption's colour, bold.
eng::UiButton* styled(eng::UiButton* button, Color caption) {
  // Returns the same button, so the call can be wrapped around one while it is being assigned to a
  // dialog field.
  button->gameObject().getComponent<eng::UiImage>()->sprite = "rounded";
  if (eng::SceneObject* text = button->gameObject().findChild("Text")) {
    text->getComponent<eng::UiText>()->color = caption;
    text->getComponent<eng::UiText>()->bold = true;
  }
  return button;
}

// Centred vertically in its box; the horizontal alignment is a parameter because the card's right
// column needs text set to the left and to the right.
eng::UiText* label(eng::ui::Parent parent, const std::string& name, const Place& where,
                   const std::string& text, float size, Color colour,
                   eng::UiHAlign h = eng::UiHAlign::Center) {
  return eng::ui::makeText(parent, name, where, text, size, colour, h, eng::UiVAlign::Middle);
}

// ---- cross promotion

// The card, 840 x 540 reference units: the promotion picture on the left; on the right the
// reward row or the close row, the icon, title, description and the get button.
void buildCrossPromotion(eng::SceneObject& root) {
  root.setName("TessikCrossPromotions");  // the resource path would not do as an object path
  auto* canvas = root.addComponent<eng::UiCanvas>();
  canvas->sortOrder = kPromotionSortOrder;
  // The dialog sits on the root, not on the card, so it stays active while the card itself is
  // switched off.
  auto* dialog = root.addComponent<gb::CrossPromotionDialog>();

  // Keeps the game's UI below from taking clicks while the card is up.
  eng::ui::makePanel(&root, "Blocker", Place::fill(), kDim);

  eng::UiImage* card = eng::ui::makePanel(&root, "crossPromoObj", Place::center({840, 540}), kFrame);
  card->sprite = "rounded";
  dialog->crossPromoObj = card->gameObject().getComponent<eng::UiRect>();
  // Inset by 6, which leaves the card's own colour visible as a frame. It is made before the
  // card's other children, so they are drawn over it.
  dialog->crossPromoBG = eng::ui::makePanel(card, "crossPromoBG", Place::fill(6), Color::clear());
  dialog->crossPromoBG->sprite = "rounded";
  // The margins add up on both axes: 24 + 492 + 24 = 540 in height, and 24 + 440 + 24 = 488, where
  // the right column starts.
  dialog->img_BG = pictureSlot(card, "img_BG", Place::at({0, 0}, {24, 24}, {440, 492}), 52);

  // Right column: x 488..816.
  const float col = 488, colWidth = 328;
  // The top row ends at x 740, ahead of the cross button at 756. The gift (488 to 540) and the
  // timer (550 to 740) share that space with the close text (608 to 740), so the two sets overlap
  // and are meant to be shown one at a time.
  auto* gift = eng::ui::makePanel(card, "giftIcon", Place::at({0, 0}, {col, 28}, {52, 52}), kGold);
  gift->sprite = "rounded";
  label(gift, "Caption", Place::fill(), "GIFT", 15, kFrame)->bold = true;
  dialog->giftIcon = &gift->gameObject();
  dialog->rewardedTimer = label(card, "rewardedTimer", Place::at({0, 0}, {col + 62, 28}, {190, 52}),
                                "REWARD IN 5s", 24, kGold, eng::UiHAlign::Left);
  dialog->rewardedTimer->bold = true;
  dialog->closeText = label(card, "closeText", Place::at({0, 0}, {col + 120, 28}, {132, 52}), "Close", 24,
                            kMuted, eng::UiHAlign::Right);

  // The button's own image is clear, and the red face with its X is a child. The dialog gets both,
  // so it can change the face without touching the button.
  eng::UiButton* cross =
      eng::ui::makeButton(card, "btn_Cross", Place::at({1, 0}, {-24, 24}, {60, 60}), "", Color::clear());
  eng::UiImage* crossImage = eng::ui::makePanel(cross, "crossImage", Place::fill(), kClose);
  crossImage->sprite = "rounded";
  label(crossImage, "Glyph", Place::fill(), "X", 30, kWhite)->bold = true;
  dialog->btn_Cross = cross;
  dialog->crossImage = crossImage;

  // Down the column: icon 104 to 216, title 232 to 280, description 286 to 390, GET 400 to 472,
  // "No thanks" 478 to 518. The gaps are small, so making one taller means moving those below it.
  dialog->img_Icon = pictureSlot(card, "img_Icon", Place::at({0, 0}, {col, 104}, {112, 112}), 40);
  dialog->txt_Title = label(card, "txt_Title", Place::at({0, 0}, {col, 232}, {colWidth, 48}), "", 34, kWhite,
                            eng::UiHAlign::Left);
  dialog->txt_Title->bold = true;
  // Aligned to the top, unlike the one-line labels, so a short description starts right under the
  // title instead of floating in the middle of its box.
  dialog->txt_Discription =
      eng::ui::makeText(card, "txt_Discription", Place::at({0, 0}, {col, 286}, {colWidth, 104}), "", 22, kInk,
                        eng::UiHAlign::Left, eng::UiVAlign::Top);

  eng::UiButton* get =
      eng::ui::makeButton(card, "btn_Get", Place::at({0, 0}, {col, 400}, {colWidth, 72}), "GET", kGo);
  // Handed over without a listener from here, as btn_Cross is; of the card's buttons only "No
  // thanks" is connected in this builder.
  dialog->btn_Get = styled(get, kWhite);

  eng::UiButton* later = eng::ui::makeButton(
      card, "btn_cross_Menu", Place::at({0, 0}, {col, 478}, {colWidth, 40}), "No thanks", Color::clear());
  // Only the colour changes here: the button has no fill, so it keeps plain square edges and a
  // regular caption, unlike those passed through styled().
  if (auto* caption = later->gameObject().findChild("Text"))
    caption->getComponent<eng::UiText>()->color = kMuted;
  later->onClick.add(dialog, &gb::CrossPromotionDialog::CloseAd);
  dialog->btn_cross_Menu = later;

  // Switched on when a card is set.
  card->gameObject().setActive(false);
}

// One row of the table below. Rows are filled by position, so a field added or moved here has to
// be added or moved in every row as well; three colours and two ratings in succession would swap
// without a compile error.
struct CardArt {
  const char* title;
  const char* description;
  const char* bundle;
  const char* iosId;
  const char* promoCaption;
  const char* iconCaption;
  Color promo, icon, background;
  float androidRating, iosRating;
};

// The order of the rows is the order in which crossPromotionCards returns the cards. Titles must
// differ, because the title is also the last part of the record's path.
const CardArt kCards[] = {
    {"Turbo Tortoise",
     "Race the slowest shell on the fastest tracks: drift, boost and leave the hares behind.",
     "com.tessik.turbotortoise",
     "1600000001",
     "TURBO\nTORTOISE",
     "TT",
     {0.2f, 0.62f, 0.3f, 1},
     {0.98f, 0.74f, 0.2f, 1},
     {0.08f, 0.2f, 0.12f, 1},
     4.5f,
     4.6f},
    {"Sky Courier",
     "Fly parcels across floating islands and beat the storm to every door.",
     "com.tessik.skycourier",
     "1600000002",
     "SKY\nCOURIER",
     "SC",
     {0.22f, 0.5f, 0.9f, 1},
     {0.98f, 0.52f, 0.32f, 1},
     {0.07f, 0.14f, 0.3f, 1},
     4.3f,
     4.4f},
    {"Pixel Harbor",
     "Build a busy port block by block and trade with ships from all over the world.",
     "com.tessik.pixelharbor",
     "1600000003",
     "PIXEL\nHARBOR",
     "PH",
     {0.92f, 0.46f, 0.2f, 1},
     {0.15f, 0.7f, 0.72f, 1},
     {0.25f, 0.12f, 0.07f, 1},
     4.7f,
     4.8f},
};

// ---- rate prompts

void buildStarRateDialog(eng::SceneObject& root) {
  root.setName("StarRateDialog");
  root.addComponent<eng::UiCanvas>()->sortOrder = kRateSortOrder;
  auto* dialog = root.addComponent<gb::NativeAndroidRateDialogListener>();
  // The two pictures a star can switch between: plain colours without a caption.
  dialog->passiveStar = gb::AdPicture::of(kStarOff);
  dialog->activeStar = gb::AdPicture::of(kGold);

  eng::ui::makePanel(&root, "Blocker", Place::fill(), kDim);
  eng::UiImage* panel = eng::ui::makePanel(&root, "RatePanel", Place::center({640, 460}), kFrame);
  panel->sprite = "rounded";
  dialog->title =
      label(panel, "Title", Place::at({0.5f, 0}, {0, 36}, {580, 56}), "Enjoying the game?", 40, kWhite);
  dialog->title->bold = true;
  label(panel, "Subtitle", Place::at({0.5f, 0}, {0, 96}, {580, 36}), "Tap a star to rate it", 24, kMuted);

  // The step is 84 + 20 = 104, so first is -208 and the stars are centred at -208, -104, 0, 104
  // and 208. The row is 500 wide (5 * 84 + 4 * 20) and fits the 640-wide panel.
  const float size = 84, gap = 20, first = -2 * (size + gap);
  for (int i = 0; i < 5; ++i) {
    // The object is named by the zero-based index and captioned one higher: the first star is "0"
    // and shows 1, the last is "4" and shows 5.
    eng::UiButton* star = eng::ui::makeButton(
        panel, std::to_string(i), Place::at({0.5f, 0}, {first + i * (size + gap), 150}, {size, size}),
        std::to_string(i + 1), kStarOff);
    styled(star, kFrame);
    // All five stars share one handler; the bound star object tells it which one was clicked.
    star->onClick.add(dialog, &gb::NativeAndroidRateDialogListener::starsClicked, &star->gameObject());
    // Pushed in loop order, so a star's position in the list equals the number in its object name.
    dialog->stars.push_back(star->gameObject().getComponent<eng::UiImage>());
  }

  eng::UiText* thanks = label(panel, "finalPanel", Place::at({0.5f, 0}, {0, 262}, {580, 64}),
                              "Thank you! Would you tell others in the store?", 24, kGold);
  dialog->finalPanel = &thanks->gameObject();
  // Hidden at first, since it thanks the player for a rating not yet given.
  thanks->gameObject().setActive(false);

  eng::UiButton* rate =
      eng::ui::makeButton(panel, "rateButton", Place::at({0.5f, 1}, {130, -40}, {220, 76}), "RATE", kGo);
  styled(rate, kWhite);
  // The star row only chooses a rating; leaving for the store has its own button and handler.
  rate->onClick.add(dialog, &gb::NativeAndroidRateDialogListener::rateInStoreClicked);
  dialog->rateButton = rate;
  eng::UiButton* exit = eng::ui::makeButton(panel, "exitButton", Place::at({0.5f, 1}, {-130, -40}, {220, 76}),
                                            "LATER", {0.55f, 0.58f, 0.66f, 1});
  styled(exit, kWhite);
  exit->onClick.add(dialog, &gb::NativeAndroidRateDialogListener::laterBtnClicked);
  dialog->exitButton = exit;
}

void buildNoticeRateDialog(eng::SceneObject& root) {
  root.setName("NoticeRateDialog");
  root.addComponent<eng::UiCanvas>()->sortOrder = kRateSortOrder;
  auto* dialog = root.addComponent<gb::IOSRateMenuSupportManager>();

  eng::ui::makePanel(&root, "Blocker", Place::fill(), kDim);
  eng::UiImage* panel = eng::ui::makePanel(&root, "NoticePanel", Place::center({580, 320}), kFrame);
  panel->sprite = "rounded";
  // This text and the OK text below fill the same panel and are both handed to the dialog, which
  // is how it can swap one for the other.
  dialog->txt_Loading =
      label(panel, "txt_Loading", Place::fill(24), "Opening the rating page\u2026", 30, kInk);
  // The OK text holds the OK button, so the dialog can be closed only once it shows.
  dialog->txt_Ok =
      eng::ui::makeText(panel, "txt_Ok", Place::fill(24, 48, 24, 24), "Thank you for your rating!", 32,
                        kWhite, eng::UiHAlign::Center, eng::UiVAlign::Top);
  dialog->txt_Ok->bold = true;
  // Parented to the text, not to the panel: hiding txt_Ok hides the button too. The text is
  // aligned to the top to leave the lower part for it.
  eng::UiButton* ok = eng::ui::makeButton(dialog->txt_Ok.get(), "OkButton",
                                          Place::at({0.5f, 1}, {0, 0}, {220, 76}), "OK", kGo);
  styled(ok, kWhite);
  ok->onClick.add(dialog, &gb::IOSRateMenuSupportManager::okButtonCLicked);
}

}  // namespace

void registerCrossPromotionContent(eng::Runtime& runtime) {
  eng::ResourceRegistry& resources = runtime.resources();
  resources.registerPrefab(gb::kCrossPromoPrefab, buildCrossPromotion);
  // Collects the titles during the loop, because the records themselves are found by path and the
  // reader needs a list of names to build those paths from.
  gb::CrossPromoCardFolder folder;
  for (const CardArt& art : kCards) {
    auto card = std::make_shared<gb::CrossPromoCreater>();
    card->sprite_Promo = gb::AdPicture::of(art.promo, art.promoCaption);
    card->sprite_BG = gb::AdPicture::of(art.background);
    card->sprite_Icon = gb::AdPicture::of(art.icon, art.iconCaption);
    // Both platforms show the same icon picture, while the ids and ratings below differ for each.
    card->sprite_Icon_IOS = card->sprite_Icon;
    card->game_Title = art.title;
    card->game_Discription = art.description;
    card->bundle_Id = art.bundle;
    card->ios_GameID = art.iosId;
    card->ratings_Android = art.androidRating;
    card->ratings_IOS = art.iosRating;
    // The path is the folder name, a slash and the title, for example ".../Sky Courier";
    // crossPromotionCards joins it the same way, so the two must change together. The type is
    // spelled out because the lookup asks for gb::CrossPromoCard, while the local variable is a
    // shared_ptr to gb::CrossPromoCreater.
    resources.registerRecord<gb::CrossPromoCard>(std::string(gb::kCrossPromoCardsFolder) + "/" + art.title,
                                                 card);
    folder.names.emplace_back(art.title);
  }
  // Registered last, once the list is complete; the folder is moved from here and not used again.
  resources.registerRecord(gb::kCrossPromoCardsFolder, std::move(folder));
}

void registerRatePromptContent(eng::Runtime& runtime) {
  runtime.resources().registerPrefab(kStarRateDialog, buildStarRateDialog);
  runtime.resources().registerPrefab(kNoticeRateDialog, buildNoticeRateDialog);
}

// Cards in the order of the folder's list. The result is empty when registerCrossPromotionContent
// has not run on this runtime, and a listed name without a record is skipped, so the result can be
// shorter than the list.
std::vector<gb::CrossPromoCard> crossPromotionCards(eng::Runtime& runtime) {
  std::vector<gb::CrossPromoCard> cards;
  auto folder = runtime.resources().record<gb::CrossPromoCardFolder>(gb::kCrossPromoCardsFolder);
  if (!folder) return cards;
  for (const std::string& name : folder->names)
    if (auto card = runtime.resources().record<gb::CrossPromoCard>(std::string(gb::kCrossPromoCardsFolder) +
                                                                   "/" + name))
      cards.push_back(*card);
  return cards;
}

}  // namespace content
