/*
 * Shows a numbered page comic. LoadPages fills the page list through ComicPages. OnAttached reads
 * the layout file and then, if there are pages, resizes the widget around the first one. Each
 * press moves on one page until the map screen is told the comic is done. Without loaded pages the
 * index stays at -1 and nothing is drawn.
 */
#include "game/map/DynamicComix.h"

#include "data/TiXmlDocument.h"
#include "game/map/ComicPages.h"
#include "game/map/MapScreen.h"
#include "game/shell/GameAppBase.h"
#include "render/DDImage.h"
#include "render/Graphics.h"
#include "world/toolkit/XmlAttributes.h"

namespace Lumo {

namespace {

constexpr int kPageInset = 20;

// An attribute missing from the element keeps the rectangle's current value.
void ReadRect(const TiXmlElement& element, Rect& rect) {
    rect.mX = IntAttribute(element, "x", rect.mX);
    rect.mY = IntAttribute(element, "y", rect.mY);
    rect.mWidth = IntAttribute(element, "width", rect.mWidth);
    rect.mHeight = IntAttribute(element, "height", rect.mHeight);
}

}  // namespace

DynamicComix::DynamicComix(GameAppBase* app, MapScreen* map) : mApp(app), mMap(map) {}

DynamicComix::~DynamicComix() = default;

void DynamicComix::ClearPages() {
    mPages.clear();
}

int DynamicComix::LoadPages(const std::string& name) {
    ClearPages();
    // The lambda takes ownership of each image at once, so a failed load ends the loop without
    // adding a page.
    return ComicPages::LoadPages(name, [this](const std::string& path) {
        std::unique_ptr<Image> page(mApp->LoadImageFile(path, true));
        if (page == nullptr) {
            return false;
        }
        mPages.push_back(std::move(page));
        return true;
    });
}

void DynamicComix::LoadLayout() {
    TiXmlDocument document(true);
    if (!document.LoadFile(mLayoutFile)) {
        return;
    }
    const TiXmlElement* root = document.FirstChildElement("root");
    if (root == nullptr) {
        return;
    }
    Rect rect = GetRect();
    ReadRect(*root, rect);
    Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
    if (const TiXmlElement* view = root->FirstChildElement("view")) {
        ReadRect(*view, mView);
    }
}

void DynamicComix::OnAttached(WidgetManager* manager) {
    Widget::OnAttached(manager);
    LoadLayout();
    if (mPages.empty()) {
        mCurrentPage = -1;
        return;
    }
    mCurrentPage = 0;
    const Image& first = *mPages.front();
    const ComicPages::Rect place = ComicPages::PlaceAround(first.GetWidth(), first.GetHeight());
    // This placement from the first page replaces the root rectangle just read from the layout.
    Resize(place.x, place.y, place.width, place.height);
}

void DynamicComix::Draw(Graphics& g) {
    if (mCurrentPage >= 0 && mCurrentPage < GetPageCount()) {
        g.DrawImage(mPages[mCurrentPage].get(), kPageInset, kPageInset);
    }
}

void DynamicComix::MouseDown(int, int, int) {
    // With three pages, the third press moves the index to 3 and tells the map. Draw skips indices
    // that are out of range, so no page is drawn after that.
    ++mCurrentPage;
    if (mCurrentPage >= GetPageCount()) {
        mMap->OnDynamicComicFinished();
    }
}

}  // namespace Lumo
