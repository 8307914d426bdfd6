/*
 * Builds and runs the play screen's overlay widget. The layout items are read once from the layout
 * file into a function-local list that every Hud shares, and are looked up by id. Construction
 * creates the children; OnAttached adds them, gives them their images and the hero face's
 * pictures, then calls Resize, which moves each child to its layout item. The Configure methods
 * show or hide the tool buttons and change their images and times, and button releases are passed
 * on to the host or to the tool buttons. Draw paints the background pieces that lie under the
 * children.
 */
#include "game/hud/Hud.h"

#include <initializer_list>

#include "catalog/ResCatalog.h"
#include "core/TextUtils.h"
#include "data/TiXmlDocument.h"
#include "game/hud/HudHost.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "world/toolkit/XmlAttributes.h"
#include "world/visuals/CatalogImage.h"

namespace Lumo {

namespace {

const Color kLabelColour(112, 24, 0);
const Color kButtonTextColour(255, 255, 0);
// The label's baseline sits this many pixels below the top of its plate.
constexpr int kLevelLabelBaseline = 38;
// Both the cooldown and the effect stay at 3 s until a Configure call sets the tool's real times.
constexpr float kDefaultToolTime = 3.0f;
// The hero's face peeks out of the bottom right corner.
constexpr int kFaceOverhangX = 20;
constexpr int kFaceOverhangY = 15;

// The layout items in file order, shared by every HUD of the run.
std::vector<HudItem>& LayoutItems() {
    // The list is created on first use and lives until the program ends. ReadLayout only appends
    // to it, so it must be empty when ReadLayout is called.
    static std::vector<HudItem> items;
    return items;
}

// A missing file or a missing "HudItems" root leaves the list empty, and any missing attribute
// reads as 0 (as "id" does through TextAttribute). An empty list makes GetItem try the file again
// on its next call.
void ReadLayout() {
    TiXmlDocument document(true);
    if (!document.LoadFile(Hud::kLayoutFile)) {
        return;
    }
    const TiXmlElement* root = document.FirstChildElement("HudItems");
    if (root == nullptr) {
        return;
    }
    for (const TiXmlElement* element = root->FirstChildElement("Item"); element != nullptr;
         element = element->NextSiblingElement("Item")) {
        HudItem item;
        item.id = TextAttribute(*element, "id");
        item.x = IntAttribute(*element, "x", 0);
        item.y = IntAttribute(*element, "y", 0);
        item.w = IntAttribute(*element, "w", 0);
        item.h = IntAttribute(*element, "h", 0);
        LayoutItems().push_back(item);
    }
}

}  // namespace

Hud::Hud(HudHost* host)
    : mHost(host),
      mMenuButton(kMenuButtonId, this),
      mTimeBar(host),
      mAntiParasite(kAntiParasiteId, this, host, TimerButton::kAntiParasite),
      mFertilizer(kFertilizerId, this, host, TimerButton::kFertilizer),
      mTodayBar(host, "scores_bar", "scores_bar_glow", ResCatalog::FONT_HOBOSTD12, true,
                LumoVector2(5.0f, 38.0f)),
      mTotalBar(host, "total_bar", "total_bar", ResCatalog::FONT_HOBOSTD14, false,
                LumoVector2(0.0f, 0.0f)) {
    mMouseVisible = false;
    mAntiParasite.SetTimes(kDefaultToolTime, kDefaultToolTime);
    mFertilizer.SetTimes(kDefaultToolTime, kDefaultToolTime);
}

Hud::~Hud() = default;

HudItem Hud::GetItem(const std::string& id) {
    if (LayoutItems().empty()) {
        ReadLayout();
    }
    for (const HudItem& item : LayoutItems()) {
        // Lookup is linear and the first matching id wins, so a repeated id in the file has no
        // effect after its first entry.
        if (item.id == id) {
            return item;
        }
    }
    return HudItem();
}

void Hud::ForgetLayout() {
    LayoutItems().clear();
}

std::vector<Widget*> Hud::Children() {
    // The same list serves both attaching and detaching, so every child added is also removed.
    return {&mMenuButton, &mTimeBar, &mAntiParasite, &mFertilizer, &mTodayBar, &mTotalBar};
}

void Hud::OnAttached(WidgetManager* manager) {
    Widget::OnAttached(manager);
    for (Widget* child : Children()) {
        AddChild(child);
    }
    mMenuButton.SetDisabled(false);
    mMenuButton.SetColor(0, kButtonTextColour);
    mMenuButton.SetColor(1, Color::White);
    mMenuButton.SetFont(ResCatalog::FONT_HOBOSTD18);
    mMenuButton.mLabel = mHost != nullptr ? mHost->GetText("IDS_MENU") : std::wstring();
    mMenuButton.mButtonImage = CatalogImageByName("button_green_norm");
    mMenuButton.mOverImage = CatalogImageByName("button_green_glow");
    mMenuButton.mDownImage = CatalogImageByName("button_green_press");
    SetToolImages(mAntiParasite, "spirit", 0);
    SetToolImages(mFertilizer, "manure", 0);
    // Each button takes the size of its normal image; a button without one keeps the size it had.
    for (ButtonWidget* button :
         std::initializer_list<ButtonWidget*>{&mMenuButton, &mAntiParasite, &mFertilizer}) {
        if (button->mButtonImage != nullptr) {
            button->Resize(button->mX, button->mY, button->mButtonImage->GetWidth(),
                           button->mButtonImage->GetHeight());
        }
    }
    mHeroFace = StateAnim();
    mHeroFace.mImages = {{kFaceIdle, CatalogImageByName("hero_state")},
                         {kFaceSmile, CatalogImageByName("hero_smile")},
                         {kFaceHappy, CatalogImageByName("hero_happy")},
                         {kFaceWorry, CatalogImageByName("hero_worry")}};
    for (auto it = mHeroFace.mImages.begin(); it != mHeroFace.mImages.end();) {
        // erase returns the iterator after the removed entry, which lets the loop remove while it
        // iterates. Only the face pictures that were found stay in the map.
        it = it->second == nullptr ? mHeroFace.mImages.erase(it) : std::next(it);
    }
    mHeroFace.mLoopState = kFaceIdle;
    mHeroFace.SetState(kFaceIdle);
    // Placing the children is the last step, so a layout item with a width or height of 0 falls
    // back to the size the button's image has just given it.
    Resize(mX, mY, mWidth, mHeight);
}

void Hud::OnDetached(WidgetManager* manager) {
    // Children are removed before the base class detaches, the reverse of OnAttached.
    for (Widget* child : Children()) {
        RemoveChild(child);
    }
    Widget::OnDetached(manager);
}

void Hud::SetToolImages(TimerButton& button, const std::string& tool, int level) {
    // At level 1 the names get a "2": "button_spirit_norm2", with reload images
    // "button_spirit_reload2" and "spirit2". Any other level uses the plain names.
    const std::string suffix = level == 1 ? "2" : "";
    const std::string prefix = "button_" + tool + "_";
    button.mButtonImage = CatalogImageByName(prefix + "norm" + suffix);
    button.mOverImage = CatalogImageByName(prefix + "glow" + suffix);
    button.mDownImage = CatalogImageByName(prefix + "press" + suffix);
    button.SetReloadImages(prefix + "reload" + suffix, tool + suffix);
}

void Hud::ConfigureAntiParasiteButton(int level, float coolDown, float effect) {
    // Levels other than -1, 0 and 1 change nothing. Each call at level 0 or 1 asks the host for
    // the tool's hint again.
    if (level == -1) {
        mAntiParasite.SetVisible(false);
    } else if (level == 0 || level == 1) {
        mAntiParasite.SetVisible(true);
        SetToolImages(mAntiParasite, "spirit", level);
        mAntiParasite.SetTimes(coolDown, effect);
        if (mHost != nullptr) {
            mHost->ShowAntiPestHint();
        }
    }
}

void Hud::ConfigureFertilizerButton(int level, float coolDown, float effect) {
    if (level == -1) {
        mFertilizer.SetVisible(false);
    } else if (level == 0 || level == 1) {
        mFertilizer.SetVisible(true);
        SetToolImages(mFertilizer, "manure", level);
        mFertilizer.SetTimes(coolDown, effect);
        if (mHost != nullptr) {
            mHost->ShowManureHint();
        }
    }
}

void Hud::ResetTimerButtons() {
    for (TimerButton* button : {&mAntiParasite, &mFertilizer}) {
        button->EndEffect();
        button->Reset();
    }
}

void Hud::Resize(int x, int y, int width, int height) {
    struct Placed {
        Widget* child;
        const char* id;
    };
    const Placed placed[] = {
        {&mMenuButton, "MenuButton"},           {&mTimeBar, "TimeBar"},
        {&mAntiParasite, "AntiParasiteButton"}, {&mFertilizer, "FertilizerButton"},
        {&mTotalBar, "TotalScoreBar"},          {&mTodayBar, "TodayScoreBar"}};
    for (const Placed& p : placed) {
        const HudItem item = GetItem(p.id);
        // For example, an item with w 0 and h 40 keeps the child's own width and sets its height
        // to 40.
        p.child->Resize(item.x, item.y, item.w > 0 ? item.w : p.child->mWidth,
                        item.h > 0 ? item.h : p.child->mHeight);
    }
    Widget::Resize(x, y, width, height);
}

void Hud::ButtonReleased(int id) {
    if (id == kMenuButtonId) {
        if (mHost != nullptr) {
            mHost->OpenInGameMenu();
        }
    } else if (id == kAntiParasiteId) {
        mAntiParasite.Use();
    } else if (id == kFertilizerId) {
        mFertilizer.Use();
    }
}

void Hud::UpdateSmooth(float amount) {
    Widget::UpdateSmooth(amount);
    // The face's position comes from the size of the idle picture, using the height of one cel
    // rather than the whole image, and the overhang constants push it past the corner. With mWidth
    // 800 and a face 100 wide, x is 720.
    if (Image* face = CatalogImageByName("hero_state")) {
        mHeroFace.mX = mWidth - face->GetWidth() + kFaceOverhangX;
        mHeroFace.mY = mHeight - face->GetCelHeight() + kFaceOverhangY;
    }
    mHeroFace.Update();
}

std::wstring Hud::GetLevelLabel() const {
    const std::wstring word = mHost != nullptr ? mHost->GetText("IDS_LEVEL") : std::wstring();
    // Global id 0 reads as "Level: 1". Without a host the word is empty and the label reads ": 1".
    const int level = mHost != nullptr ? mHost->GetLevelGlobalId() + 1 : 1;
    return word + L": " + WidenText(std::to_string(level));
}

void Hud::Draw(Graphics& g) {
    if (Image* background = CatalogImageByName("hud_hero_backgr")) {
        const HudItem item = GetItem("hud_hero_backgr");
        g.DrawImage(background, item.x, item.y);
    }
    mHeroFace.Draw(g);
    if (Image* bar = CatalogImageByName("hud")) {
        // The bar is anchored to the widget's bottom edge, whatever its height.
        g.DrawImage(bar, 0, mHeight - bar->GetHeight());
    }
    Image* plate = CatalogImageByName("button_yellow_norm");
    Font* font = ResCatalog::FONT_HOBOSTD14;
    if (plate != nullptr && font != nullptr) {
        const HudItem item = GetItem("level_label");
        g.DrawImage(plate, item.x, item.y);
        g.SetFont(font);
        g.SetColor(kLabelColour);
        const std::wstring label = GetLevelLabel();
        // The text is centred on its plate: with a plate 120 wide and text 60 wide, it starts 30
        // pixels in from item.x.
        g.DrawString(label, item.x + plate->GetWidth() / 2 - font->MeasureText(label) / 2,
                     item.y + kLevelLabelBaseline);
    }
}

}  // namespace Lumo
