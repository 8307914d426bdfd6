#pragma once

#include <string>

#include "widgets/gui/Control.h"
#include "widgets/gui/ControlRenderer.h"

namespace Lumo::GUI {

// One line of text in the installed set's default font; it sizes itself to
// its text (text width by font height + 1) and takes no pointer input.
class Label : public Control {
public:
    explicit Label(const std::wstring& text);

    std::wstring GetTypeName() const override { return L"Label"; }
    void Draw(Graphics& g) override;
    void OnResized(SizeEventParams& params) override;
    // Sizes the label to the text again, even when the text is unchanged.
    void SetText(const std::wstring& text) override;

    void SetFont(Font* font);
    void SetTextColor(const Color& color) { mRenderer.mTextColor = color; }
    const ControlRenderer& GetRenderer() const { return mRenderer; }

private:
    void FitToText();

    ControlRenderer mRenderer;
};

}  // namespace Lumo::GUI
