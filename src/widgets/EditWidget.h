#pragma once

#include <string>
#include <vector>

#include "widgets/Widget.h"

namespace Lumo {

class EditListener;
class Font;
class WidgetHost;

// The one-line text entry: a text with a cursor and an optional selection
// (from the anchor to the cursor), a blinking caret, horizontal scrolling,
// copy, cut and paste through the application's clipboard, a one-step undo
// that a second undo takes back, limits by characters and by pixel width, and
// an optional mask character shown in place of every character. The listener
// vetoes keys, characters and whole edits and hears Enter. Typed characters
// arrive in the narrow code page (0..255); Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z
// arrive as the characters 3, 22, 24 and 26.
// Colours: 0 background, 1 border, 2 text, 3 selection and caret, 4 selected
// text.
class EditWidget : public Widget {
public:
    // The listener may be null and is not owned.
    explicit EditWidget(EditListener* listener);
    ~EditWidget() override;

    // One key (a virtual key code, 0 for a typed character) or character.
    virtual void HandleEditKey(int key, wchar_t character);
    // Widens the selection to the word(s) around the cursor.
    virtual void SelectWord();
    // The field keeps its own duplicate of the font; a width-check font is
    // one the text must also fit in.
    virtual void SetFont(Font* font, Font* widthCheckFont);
    // Replaces the text and selects all of it; asks nobody, applies no limit
    // and leaves the undo state alone.
    virtual void SetText(const std::wstring& text, bool resetScroll);
    virtual bool IsWordChar(wchar_t character);
    // The text index nearest to a point of the field.
    virtual int CharIndexAtX(int x, int y);
    // Scrolls the text so that the cursor is in view, by ten characters a
    // step with big steps, else by one.
    virtual void ScrollToCursor(bool bigSteps);

    // The text, or as many mask characters when a mask character is set.
    const std::wstring& GetDisplayText();
    // Adds a duplicate of the font in which the text must fit as well, within
    // the field's maximum width.
    void AddWidthCheckFont(Font* font);
    void ClearWidthCheckFonts();
    // Cuts the text from the end until it fits the pixel limits.
    void TrimToWidth();
    // Puts the system caret (the system's input help for typed text) at the
    // field's position, kept 10 pixels inside the screen.
    void PlaceSystemCaret();

    void Invalidate() override;
    void Update() override;
    void Draw(Graphics& g) override;
    void Resize(int x, int y, int width, int height) override;
    bool AcceptsFocus() override { return true; }
    void GotFocus() override;
    void LostFocus() override;
    void CharInput(wchar_t character) override;
    void KeyDown(int key) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDownButton(int x, int y, int button, int clickCode) override;
    void MouseUpButton(int x, int y, int button, int clickCode) override;
    void MouseDrag(int x, int y) override;

    struct WidthCheck {
        Font* mFont = nullptr;  // owned
        // 0 or less: the field's maximum width.
        int mMaxPixels = -1;
    };

    int mId = 0;
    std::wstring mText;
    std::wstring mMaskText;
    Font* mFont = nullptr;  // owned; Draw makes the default one
    std::vector<WidthCheck> mWidthChecks;
    EditListener* mListener;
    bool mCaretVisible = false;
    // A double click selects words until the button comes up.
    bool mWordSelect = false;
    int mCursor = 0;
    // The selection's other end; -1 is none.
    int mAnchor = -1;
    int mBlinkCounter = 0;
    int mBlinkPeriod = 40;
    int mFirstVisible = 0;
    // -1: no limit.
    int mMaxChars = -1;
    // In the field's font; 0 or less: no limit.
    int mMaxPixels = -1;
    wchar_t mMaskChar = 0;
    // What undo exchanges the field's state with; the empty field until the
    // first edit.
    std::wstring mUndoText;
    int mUndoCursor = 0;
    int mUndoAnchor = 0;
    // Where the next one-character edit must happen to extend the current
    // undo step.
    int mLastEditPos = 0;

private:
    bool HasSelection() const { return mAnchor != -1 && mAnchor != mCursor; }
    int SelectionStart() const;
    int SelectionEnd() const;
    // Takes the selection out of the text; the cursor goes to where it was.
    void DeleteSelection();
    bool IsKeyHeld(int key) const;
    WidgetHost* Host() const;
    bool UsesSystemCaret() const;
    // The field's font, made as Draw makes it when none was set.
    Font* EnsureFont();
    // Width of the display text from its start up to the index.
    int DisplayWidthTo(int index);
    // A character the font can draw and the listener accepts.
    bool MayInsert(wchar_t character);
    // The text cut to the limits of characters and pixels.
    void ApplyLimits();
    // The clipboard's first line, as far as it may be inserted.
    std::wstring PasteableClipboardText();
    void MoveCursorLeft(bool control, bool shift);
    void MoveCursorRight(bool control, bool shift);
    void EraseBeforeCursor(bool& newUndoStep);
    void EraseAtCursor(bool& newUndoStep);
    void InsertCharacter(wchar_t character, bool& newUndoStep, bool& clearSelection);
};

}  // namespace Lumo
