#pragma once

#include <memory>
#include <string>
#include <vector>

#include "widgets/Widget.h"

namespace Lumo {

class GameAppBase;
class Image;
class MapScreen;

// The page comic a won level unlocks: numbered pictures "data/i18n/<name>_1",
// "_2", ... shown one per click around the screen's centre, the map dimmed
// under them. The map screen loads the pages, shows the viewer and hears
// when the last page is passed.
class DynamicComix : public Widget {
public:
    DynamicComix(GameAppBase* app, MapScreen* map);
    ~DynamicComix() override;

    // Loads pages 1, 2, 3, ... until one is missing; the count loaded.
    int LoadPages(const std::string& name);
    void ClearPages();
    void SetLayoutFile(const std::string& path) { mLayoutFile = path; }

    int GetPageCount() const { return static_cast<int>(mPages.size()); }
    int GetCurrentPage() const { return mCurrentPage; }

    void OnAttached(WidgetManager* manager) override;
    void Draw(Graphics& g) override;
    void MouseDown(int x, int y, int clickCode) override;

private:
    // The viewer's rectangle from the layout file; a missing file keeps the
    // rectangle as it was.
    void LoadLayout();

    GameAppBase* mApp;
    MapScreen* mMap;
    std::vector<std::unique_ptr<Image>> mPages;
    int mCurrentPage = -1;
    Rect mView;
    std::string mLayoutFile = "properties/mapcomix.xml";
};

}  // namespace Lumo
