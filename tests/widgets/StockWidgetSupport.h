/*
 * Test doubles shared by the widget tests. A host keeps the cursor ids it is asked to select, the
 * clipboard text and the system caret places, and answers every other host call with false, null
 * or nothing. A scope object makes the stock widget resource source return a given set of
 * resources until it is destroyed.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "widgets/StockResources.h"
#include "widgets/WidgetHost.h"

namespace WidgetTest {

// An application stand-in that records the cursors selected and keeps the
// clipboard text.
class RecordingHost : public Lumo::WidgetHost {
public:
    void SelectCursor(int cursorId) override { mCursors.push_back(cursorId); }
    bool Is3DEnabled() const override { return false; }
    void DeleteWidgetLater(Lumo::Widget*) override {}
    bool ProcessStep(bool*) override { return false; }
    bool CloseDialogById(int) override { return false; }
    Lumo::DialogListener* GetDialogListener() override { return nullptr; }
    void PlaySoundId(int) override {}
    void PutTextOnClipboard(const std::string& text) override { mClipboard = text; }
    std::string TakeTextFromClipboard() override { return mClipboard; }
    bool UsesSystemCaret() const override { return mUsesSystemCaret; }
    void PlaceSystemCaret(int x, int y) override { mCaretPlaces.push_back({x, y}); }

    // Gives -1 when no cursor has been selected yet, so tests can tell that case apart from cursor
    // 0.
    int LastCursor() const { return mCursors.empty() ? -1 : mCursors.back(); }

    std::vector<int> mCursors;
    std::string mClipboard;
    bool mUsesSystemCaret = false;
    std::vector<std::pair<int, int>> mCaretPlaces;
};

// The stock widgets made while it lives take these resources instead of the
// catalog's.
class StockResourcesScope {
public:
    // The resources live in one function-local static, so a second scope overwrites the first
    // one's, and destroying either scope clears the source for both.
    explicit StockResourcesScope(const Lumo::StockResources& resources) {
        Current() = resources;
        Lumo::SetStockResourceSource([] { return Current(); });
    }
    ~StockResourcesScope() { Lumo::SetStockResourceSource(nullptr); }
    StockResourcesScope(const StockResourcesScope&) = delete;
    StockResourcesScope& operator=(const StockResourcesScope&) = delete;

private:
    static Lumo::StockResources& Current() {
        static Lumo::StockResources resources;
        return resources;
    }
};

}  // namespace WidgetTest
