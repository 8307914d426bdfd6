#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "render/Rect.h"
#include "widgets/ScrollBar.h"
#include "widgets/ScrollListener.h"
#include "widgets/Widget.h"

namespace Lumo {

class Font;

// The multi-line text field of the crash report windows: a border, the text
// wrapped at word boundaries to the field's width (a word wider than the field
// breaks at its edge), and a vertical scroll bar that is shown disabled while
// every line fits. Read-only it shows the whole report; editable it takes the
// player's description: typed characters, Enter, Backspace, Delete, the arrow
// keys, Home, End, Page Up, Page Down, a click to place the caret, and Ctrl+V.
// The text's line ends are "\n"; CR LF given to SetText becomes "\n".
class CrashTextField : public Widget, private ScrollListener {
public:
    static constexpr int kScrollBarWidth = 16;
    static constexpr int kWheelLines = 3;

    // The field owns the font.
    CrashTextField(Font* font, bool editable);
    ~CrashTextField() override;

    // Shows the text from its first line, the caret at its end.
    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return mText; }
    // The text with CR LF line ends, as the report files keep them.
    std::wstring GetTextWithCrLf() const;

    // Wrapped lines, the first one shown and how many fit.
    int LineCount() const { return static_cast<int>(mLines.size()); }
    int FirstVisibleLine() const { return mFirstLine; }
    int VisibleLineCount() const;
    // The line's text as shown.
    std::wstring LineText(int line) const;
    // Clamped to the lines there are.
    void ScrollTo(int firstLine);
    int CaretIndex() const { return mCaret; }
    // The scroll bar's thumb, in the field's coordinates; empty while every
    // line fits.
    Rect ThumbRect() const;

    void Resize(int x, int y, int width, int height) override;
    void Draw(Graphics& g) override;
    bool AcceptsFocus() override { return true; }
    void CharInput(wchar_t character) override;
    void KeyDown(int key) override;
    void MouseDownButton(int x, int y, int button, int clickCode) override;
    void MouseWheel(int notches) override;

    // -1: no limit.
    int mMaxChars = -1;

private:
    struct Line {
        size_t start = 0;
        size_t length = 0;
    };

    // The scroll bar scrolled to a line.
    void ScrollPositionChanged(int id, double position) override;

    Rect TextArea() const;
    Rect ScrollBarArea() const;
    // The scroll bar's range and thumb follow the lines and the first shown.
    void UpdateScrollBar();
    int LineAdvance() const;
    // Wraps the text into lines again (after an edit or a change of width).
    void Relayout();
    void WrapParagraph(size_t start, size_t end, int width);
    int LineOfIndex(size_t index) const;
    int WidthOf(size_t start, size_t end) const;
    // The index nearest to the x offset within the line.
    size_t IndexAtX(int line, int x) const;
    size_t IndexAtPoint(int x, int y) const;
    void MoveCaretToLine(int line);
    void KeepCaretInView();
    void Insert(const std::wstring& text);
    void EraseAt(size_t index);
    // How many lines Up, Down, Page Up and Page Down move by; 0 for other keys.
    int LineStepOf(int key) const;
    bool IsControlHeld() const;

    Font* mFont;
    bool mEditable;
    std::wstring mText;
    std::vector<Line> mLines;
    int mFirstLine = 0;
    size_t mCaret = 0;
    ScrollBar mScrollBar;
};

}  // namespace Lumo
