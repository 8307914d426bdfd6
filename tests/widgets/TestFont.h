#pragma once

#include <string>
#include <vector>

#include "render/Color.h"
#include "render/Font.h"
#include "render/Graphics.h"

namespace WidgetTest {

// A font of fixed metrics (ascent 12, height 16, 8 pixels per character) that
// writes each string it renders, with its translated baseline position, into
// a shared list.
class TestFont : public Lumo::Font {
public:
    struct Rendered {
        std::wstring mText;
        int mX = 0;
        int mY = 0;
        Lumo::Color mColor;
    };

    explicit TestFont(std::vector<Rendered>* rendered) : mRendered(rendered) {
        mAscent = 12;
        mHeight = 16;
    }
    int MeasureText(const std::wstring& text) override { return 8 * static_cast<int>(text.size()); }
    void RenderText(Lumo::Graphics* g, int x, int y, const std::wstring& text,
                    const Lumo::Color& color, const Lumo::Rect&) override {
        mRendered->push_back(
            {text, x + static_cast<int>(g->mTransX), y + static_cast<int>(g->mTransY), color});
    }
    Lumo::Font* CloneFont() override { return new TestFont(*this); }

    std::vector<Rendered>* mRendered;
};

}  // namespace WidgetTest
