// The map screen's picture: lands, garden, decorations, the bottom bar with
// the money and the chapter hearts, the garden's draw list and the label.
#include <algorithm>

#include "catalog/ResCatalog.h"
#include "core/TextUtils.h"
#include "game/config/TextMgr.h"
#include "game/map/DynamicComix.h"
#include "game/map/MapButton.h"
#include "game/map/MapScreen.h"
#include "game/profile/PlayerProfile.h"
#include "game/shell/GameAppBase.h"
#include "game/toolkit/GameWindow.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "widgets/WidgetManager.h"
#include "world/visuals/CatalogImage.h"
#include "world/visuals/KeyframeAnimation.h"
#include "world/visuals/ParticleSystem.h"

namespace Lumo {

namespace {

// A null picture draws nothing, so each caller can pass catalogue pictures straight through
// without checking them first.
void DrawMapImage(Graphics& g, Image* image, int x, int y) {
    if (image != nullptr) {
        g.DrawImage(image, x, y);
    }
}

// Same null skip as above. The time picks the animation cel, and the callers pass mUpdateCount so
// the cels advance with the updates.
void DrawCel(Graphics& g, Image* image, int x, int y, int time) {
    if (image != nullptr) {
        g.DrawAnimCel(image, x, y, time);
    }
}

// Draws the picture tinted white with the alpha.
void DrawTinted(Graphics& g, Image* image, int x, int y, int alpha) {
    // PushState and PopState keep the white colour and the tint mode from leaking into later
    // draws. There is no null check here: every caller passes a picture it has already checked or
    // one from the draw list, which holds no null pictures.
    g.PushState();
    g.SetColor(Color(255, 255, 255, alpha));
    g.SetTintImages(true);
    g.DrawImage(image, x, y);
    g.PopState();
}

}  // namespace

// The calls run back to front, and each later picture covers the earlier ones: background, lands,
// the fixed garden items, back and front layers, decorations, fence, clouds, bottom bar, hearts,
// money, garden, particles, arrows and label. Reordering them changes what overlaps what.
void MapScreen::Draw(Graphics& g) {
    // The black fill covers the whole widget first, so any area no picture covers does not keep
    // the last frame.
    g.SetColor(Color(0, 0, 0));
    g.FillRect(0, 0, mWidth, mHeight);
    DrawMapImage(g, ResCatalog::MAP_BG_CENTER, 0, 0);
    DrawLands(g);
    // Negative slots are full-screen garden items drawn at 0,0 between the background layers. Only
    // -1 and -3 have a fallback picture for when the player owns nothing there; the others then
    // draw nothing.
    DrawFixedItem(g, -4, nullptr);
    DrawFixedItem(g, -1, ResCatalog::HOME_1);
    DrawFixedItem(g, -5, nullptr);
    DrawFixedItem(g, -3, ResCatalog::BRIDGES_1);
    DrawMapImage(g, ResCatalog::MAP_BG_BACK, 0, 0);
    DrawMapImage(g, ResCatalog::MAP_BG_FRONT, 0, 0);
    DrawDecorations(g);
    DrawMapImage(g, ResCatalog::MAP_FENCE, 0, 0);
    DrawFixedItem(g, -2, nullptr);
    for (const auto& cloud : mClouds) {
        DrawMapImage(g, ResCatalog::cloud_7, static_cast<int>(cloud.first),
                     static_cast<int>(cloud.second));
    }
    DrawBottomBar(g);
    DrawChapterHearts(g);
    DrawMoney(g);
    DrawGardenEntries(g);
    // The sparkles draw before the hearts, so the flying hearts pass over them.
    for (ParticleSystem* system : {mSparkles.get(), mHearts.get()}) {
        if (system != nullptr) {
            system->Draw(g);
        }
    }
    DrawArrows(g);
    DrawLabel(g);
    // A 64-alpha black veil dims the map while the dynamic comic is a child. It is drawn last in
    // this method so it lies over all of the map's own picture.
    if (HasChild(mDynamicComix.get())) {
        g.SetColor(Color(0, 0, 0, 64));
        g.FillRect(0, 0, mWidth, mHeight);
    }
}

// Each land is drawn in one of three ways, by its level against the won count. With won = 3,
// levels 0 to 2 draw their picture at the won position. Level 3, the current one, shows its light
// and won look only while no land is hovered and mBlink is false; otherwise it is drawn plainly at
// x,y. Levels above 3 are drawn plainly.
void MapScreen::DrawLands(Graphics& g) {
    const int won = Won();
    for (size_t i = 0; i < mLands.size(); ++i) {
        const MapLayout::Land& land = mLands[i];
        const LandPictures& pictures = mLandPictures[i];
        if (land.levelIndex < won) {
            DrawMapImage(g, pictures.image, land.wonX, land.wonY);
        } else if (land.levelIndex == won && mHoveredLand == -1 && !mBlink) {
            // The current land blinks: its light and its won look.
            DrawMapImage(g, pictures.light, land.lightX, land.lightY);
            DrawMapImage(g, pictures.wonLook, land.wonX, land.wonY);
        } else {
            DrawMapImage(g, pictures.image, land.x, land.y);
        }
    }
    // The hovered land is drawn a second time after all the others, so its light and picture sit
    // above its neighbours. The range check covers -1 and any index past the lands.
    if (mHoveredLand >= 0 && mHoveredLand < static_cast<int>(mLands.size())) {
        const MapLayout::Land& land = mLands[mHoveredLand];
        const LandPictures& pictures = mLandPictures[mHoveredLand];
        DrawMapImage(g, pictures.light, land.lightX, land.lightY);
        if (land.levelIndex < won) {
            DrawMapImage(g, pictures.image, land.wonX, land.wonY);
        } else {
            DrawMapImage(g, pictures.image, land.x, land.y);
        }
    }
}

// The slot's garden item gives the picture, or the fallback when the slot is empty. It is tinted
// white with the highlight alpha while the highlight counts down and the item's type equals
// mHighlightSlot.
void MapScreen::DrawFixedItem(Graphics& g, int slot, Image* fallback) {
    const ShopItem* item = PlayerProfile::GetInstance().FindGardenItem(slot);
    Image* image = item != nullptr ? CatalogImageById(item->mapImage) : fallback;
    if (image == nullptr) {
        return;
    }
    if (mHighlightRemaining > 0 && item != nullptr && item->type == mHighlightSlot) {
        DrawTinted(g, image, 0, 0, mHighlightAlpha);
    } else {
        g.DrawImage(image, 0, 0);
    }
}

// The ambient pictures: rabbit, fish and train cels at fixed layout points, the keyframe
// animations, the light spots and the rainbow.
void MapScreen::DrawDecorations(Graphics& g) {
    // The decorations rest while a comic is up, which stops the animations.
    if (!AnimationsPlaying()) {
        return;
    }
    const int time = mUpdateCount;
    for (const auto& [image, at] :
         {std::pair{ResCatalog::Map_Screen_rabbit.load(), MapLayout::kRabbitAt},
          std::pair{ResCatalog::Map_Screen_fish.load(), MapLayout::kFishAt},
          std::pair{ResCatalog::Map_Screen_train.load(), MapLayout::kTrainAt}}) {
        DrawCel(g, image, at.first, at.second, time);
    }
    for (auto& animation : mAnimations) {
        animation->Draw(g);
    }
    // A light spot's one picture is repeated at each of its points, all sharing the same cel time.
    for (const LightSpot& spot : mLightSpots) {
        for (const auto& point : spot.points) {
            DrawCel(g, spot.image, point.first, point.second, time);
        }
    }
    // The rainbow fades by its own alpha at the fixed point 232,-22, tinted white.
    if (mRainbow.IsVisible() && ResCatalog::Map_Screen_rainbow != nullptr) {
        DrawTinted(g, ResCatalog::Map_Screen_rainbow, 232, -22, mRainbow.Alpha());
    }
}

// The hero sits on the right between its background and the mirrored border. The fiancee sits on
// the left between the mirrored background and the plain border. The draw order gives each
// character its frame in front and its backdrop behind.
void MapScreen::DrawBottomBar(Graphics& g) {
    Image* hud = ResCatalog::map_hud;
    Image* heroBackground = ResCatalog::hud_hero_bg;
    Image* border = ResCatalog::hero_border;
    const int hudTop = mHeight - HeightOf(hud);
    DrawMapImage(g, hud, 0, hudTop);
    DrawMapImage(g, heroBackground, mWidth - WidthOf(heroBackground),
                 mHeight - HeightOf(heroBackground));
    mHero.Draw(g);
    if (border != nullptr) {
        g.DrawImageMirror(border, mWidth - WidthOf(border), hudTop, true);
    }
    if (heroBackground != nullptr) {
        g.DrawImageMirror(heroBackground, 0, mHeight - HeightOf(heroBackground), true);
    }
    mFiancee.Draw(g);
    DrawMapImage(g, border, 0, hudTop);
}

// The four chapter hearts sit at fixed points. The empty heart is drawn whole, then the full heart
// is drawn over it, cut from the left to a width that MapPictures::HeartCutWidth derives from the
// chapter's progress.
void MapScreen::DrawChapterHearts(Graphics& g) {
    struct Heart {
        Image* empty;
        Image* full;
        int x, y;
    };
    const Heart hearts[] = {{ResCatalog::heart_1_empty, ResCatalog::heart_1_full, 47, 575},
                            {ResCatalog::heart_2_empty, ResCatalog::heart_2_full, 62, 562},
                            {ResCatalog::heart_3_empty, ResCatalog::heart_3_full, 81, 545},
                            {ResCatalog::heart_4_empty, ResCatalog::heart_4_full, 114, 545}};
    const PlayerProfile& profile = PlayerProfile::GetInstance();
    // Chapters are numbered 1 to 4; hearts[chapter - 1] is that chapter's heart.
    for (int chapter = 1; chapter <= 4; ++chapter) {
        const Heart& heart = hearts[chapter - 1];
        DrawMapImage(g, heart.empty, heart.x, heart.y);
        const int width =
            MapPictures::HeartCutWidth(WidthOf(heart.empty), profile.GetChapterProgress(chapter));
        // A width of 0 draws no full part. The cut's height comes from the empty picture, so both
        // pictures are taken to share a height.
        if (heart.full != nullptr && width > 0) {
            g.DrawImagePart(heart.full, heart.x, heart.y, Rect(0, 0, width, HeightOf(heart.empty)));
        }
    }
}

// The money box runs from the play button's right edge to 10 px past the left edge of the
// right-hand hero border. With mWidth 800, a border 150 wide and the play button ending at 200,
// the box starts at 200 and is 460 wide, ending at 660. Without a play button it starts at 0.
void MapScreen::DrawMoney(Graphics& g) {
    MapButton* play = GetButton(kPlayButton);
    const int playRight = play != nullptr ? play->mX + play->mWidth : 0;
    Image* box = ResCatalog::button_yellow_norm;
    const Rect rect(playRight, 540, mWidth - WidthOf(ResCatalog::hero_border) - playRight + 10,
                    HeightOf(box));
    if (box != nullptr) {
        g.DrawImageBox3x3(box, rect);
    }
    Font* font = ResCatalog::FONT_HOBOSTD18;
    if (font == nullptr) {
        return;
    }
    g.SetFont(font);
    g.SetColor(kInkColor);
    // The amount has its thousands grouped and a leading "$", and it is drawn at y 555 inside the
    // box's width.
    const std::wstring money = L"$" + GroupThousands(PlayerProfile::GetInstance().mMoney);
    g.DrawTextWrapped(money, Rect(rect.mX, 555, rect.mWidth, rect.mHeight), -1, 0);
}

// Walks the draw list in its sorted order, drawing an entry's glow beneath its picture.
void MapScreen::DrawGardenEntries(Graphics& g) {
    int slotNumber = 0;
    for (const DrawEntry& entry : mDrawList) {
        if (entry.glow) {
            DrawGlow(g, entry.image, entry.x, entry.y);
        }
        bool tinted = false;
        if (entry.slot) {
            // Slot entries are counted from 1 in the list's order, and that count indexes mSlots.
            // The bound stops a count at or beyond mSlots.size() from reading past the end.
            ++slotNumber;
            tinted = mHighlightRemaining > 0 && slotNumber < static_cast<int>(mSlots.size()) &&
                     mSlots[slotNumber].id == mHighlightSlot;
        }
        if (tinted) {
            DrawTinted(g, entry.image, entry.x, entry.y, mHighlightAlpha);
        } else {
            g.DrawImage(entry.image, entry.x, entry.y);
        }
    }
}

// Draws a yellow halo in draw mode 1: seven tinted copies, each 1 px larger than the last and
// shifted back by half that growth. With i = 1 the copy is offset 0 and 1 px larger; with i = 7 it
// is offset 3 and 7 px larger. The picture must not be null, as it is dereferenced for its size.
void MapScreen::DrawGlow(Graphics& g, Image* image, int x, int y) {
    g.PushState();
    g.SetDrawMode(1);
    g.SetColor(Color(255, 255, 0));
    g.SetTintImages(true);
    for (int i = 1; i <= 7; ++i) {
        g.DrawImageStretched(image, x - i / 2, y - i / 2, image->GetWidth() + i,
                             image->GetHeight() + i);
    }
    g.PopState();
}

// Arrows are drawn only while an item waits, and only over slots that already hold an item. The
// selected slot gets the rotating arrow and the rest get the jumping one.
void MapScreen::DrawArrows(Graphics& g) {
    if (!mPlacing) {
        return;
    }
    const PlayerProfile& profile = PlayerProfile::GetInstance();
    for (const MapLayout::SlotPos& slot : mSlots) {
        if (profile.FindGardenItem(slot.id) == nullptr) {
            continue;
        }
        Image* arrow = slot.id == mSelectedSlot ? ResCatalog::arrow_rotate : ResCatalog::arrow_jump;
        if (arrow != nullptr) {
            // Centred on the picture's width, standing on its cel's height.
            g.DrawAnimCel(arrow, slot.x - arrow->GetWidth() / 2, slot.y - arrow->GetCelHeight(),
                          mUpdateCount);
        }
    }
}

// The label shows the level's recorded total only for a won level that has a record; any other
// level shows 0.
std::wstring MapScreen::LabelText(const MapLayout::Land& land) const {
    const auto& records = PlayerProfile::GetInstance().mLevelRecords;
    const auto record = records.find(land.levelIndex);
    const int money = land.levelIndex < Won() && record != records.end() ? record->second.total : 0;
    return WidenText(MapLabel::Text(mApp->GetTextMgr(), land.levelIndex, money));
}

// The label is centred on the hovered land's picture. Its width comes from the measured text,
// which is 0 without a font, and the border's width.
void MapScreen::UpdateLabel() {
    const bool hovered = mHoveredLand >= 0 && mHoveredLand < static_cast<int>(mLands.size());
    // While an item waits the pointer chooses slots, not lands: a label left
    // from before would name a land nobody points at.
    if (!hovered || mPlacing) {
        mLabel.Hide();
        return;
    }
    const MapLayout::Land& land = mLands[mHoveredLand];
    Image* image = mLandPictures[mHoveredLand].image;
    Font* font = ResCatalog::FONT_HOBOSTD18;
    const int textWidth = font != nullptr ? font->MeasureText(LabelText(land)) : 0;
    // A shop, a comic or a window in front of the map holds the focus: no new
    // label comes up under it, and one already up stays beneath it.
    mLabel.Update(true, HasFocus(), land.x + WidthOf(image) / 2, land.y + HeightOf(image) / 2,
                  textWidth, WidthOf(ResCatalog::IMAGE_GUI_GBORDER));
}

// The label is drawn only when shown and tied to a valid hovered land. MapLabel::Shown places its
// rect against the land's bottom edge and the screen size.
void MapScreen::DrawLabel(Graphics& g) {
    if (!mLabel.IsShown() || mHoveredLand < 0 || mHoveredLand >= static_cast<int>(mLands.size())) {
        return;
    }
    Image* border = ResCatalog::IMAGE_GUI_GBORDER;
    if (border == nullptr) {
        return;
    }
    const MapLayout::Land& land = mLands[mHoveredLand];
    const MapLabel::Rect r =
        MapLabel::Shown(mLabel.GetRect(), land.y + HeightOf(mLandPictures[mHoveredLand].image),
                        mWidth, mHeight);
    const Rect rect(r.x, r.y, r.width, r.height);
    // While the label is still rising only the stretched border is drawn, with no text.
    if (mLabel.IsRising(land.y + HeightOf(mLandPictures[mHoveredLand].image) / 2)) {
        g.DrawImageStretched(border, rect.mX, rect.mY, rect.mWidth, rect.mHeight);
        return;
    }
    g.DrawImageBox3x3(border, rect);
    Font* font = ResCatalog::FONT_HOBOSTD18;
    // Once the label is at full width, the text wraps inside the box, inset 15 px at the sides and
    // 8 px at the top.
    if (mLabel.HasFullWidth() && font != nullptr) {
        g.SetFont(font);
        g.SetColor(kInkColor);
        g.DrawTextWrapped(LabelText(land), Rect(r.x + 15, r.y + 8, r.width - 30, r.height - 20), -1,
                          0);
    }
}

// Rebuilds the garden's draw list: the trees of won lands that have records, then each slot's item
// or lock. All entries are then sorted by their bottom edge.
void MapScreen::RebuildDrawList() {
    mDrawList.clear();
    const PlayerProfile& profile = PlayerProfile::GetInstance();
    const int won = Won();
    for (const MapLayout::Land& land : mLands) {
        if (land.levelIndex >= won) {
            continue;
        }
        const auto record = profile.mLevelRecords.find(land.levelIndex);
        if (record == profile.mLevelRecords.end()) {
            continue;
        }
        const auto& trees = record->second.trees;
        // Trees and tree points pair up by index. Any tree without a point, or point without a
        // tree, is dropped.
        const size_t count = std::min(trees.size(), land.treePoints.size());
        for (size_t j = 0; j < count; ++j) {
            Image* image = CatalogImageByName(
                MapPictures::TreeImageName(trees[j].first, trees[j].second != 0));
            if (image == nullptr) {
                continue;
            }
            const auto& point = land.treePoints[j];
            // A tree is centred on its point, with its bottom edge 8 px below it. A 40×60 picture
            // at (100,200) lands at (80,148), so its bottom is at 208.
            mDrawList.push_back({image, point.first - image->GetWidth() / 2,
                                 point.second - image->GetHeight() + 8, false, false});
        }
    }
    // The slots are walked from index 1, and each item is looked up by the index, not by slot.id.
    // A found item is placed by its anchor bx,by relative to the slot.
    for (size_t i = 1; i < mSlots.size(); ++i) {
        const MapLayout::SlotPos& slot = mSlots[i];
        const ShopItem* item = profile.FindGardenItem(static_cast<int>(i));
        Image* image = item != nullptr ? CatalogImageById(item->mapImage) : nullptr;
        if (image != nullptr) {
            const int x = slot.x - item->bx;
            const int y = slot.y - item->by;
            const bool pointed = mPointerX >= x && mPointerX < x + image->GetWidth() &&
                                 mPointerY >= y && mPointerY < y + image->GetHeight();
            // Only the item under the pointer glows; while an item waits, the
            // arrows mark the slots it can go to.
            mDrawList.push_back({image, x, y, pointed, true});
        } else if (item == nullptr && ResCatalog::lock != nullptr) {
            Image* lock = ResCatalog::lock;
            mDrawList.push_back(
                {lock, slot.x - lock->GetWidth() / 2, slot.y - lock->GetHeight() / 2, false, true});
        }
    }
    // The stable sort puts lower pictures later, so they overlap higher ones. Entries with equal
    // bottoms keep their order, trees before slots.
    std::stable_sort(mDrawList.begin(), mDrawList.end(),
                     [](const DrawEntry& a, const DrawEntry& b) {
                         return a.y + a.image->GetHeight() < b.y + b.image->GetHeight();
                     });
}

}  // namespace Lumo
