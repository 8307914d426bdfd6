// The edit field's keys and characters: editing, cursor moves, selection,
// clipboard, undo and the limits.
#include <algorithm>
#include <utility>

#include "core/TextUtils.h"
#include "platform/text/CodePage.h"
#include "render/Font.h"
#include "widgets/EditListener.h"
#include "widgets/EditWidget.h"
#include "widgets/WidgetHost.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

// Virtual keys the field handles.
constexpr int kKeyBack = 8;
constexpr int kKeyReturn = 13;
constexpr int kKeyEnd = 35;
constexpr int kKeyHome = 36;
constexpr int kKeyLeft = 37;
constexpr int kKeyRight = 39;
constexpr int kKeyDelete = 46;

// The control characters of Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z.
constexpr wchar_t kCharCopy = 3;
constexpr wchar_t kCharPaste = 22;
constexpr wchar_t kCharCut = 24;
constexpr wchar_t kCharUndo = 26;

// Characters below this one are control characters.
constexpr wchar_t kFirstTextChar = 32;

// What the code page's conversion puts for a character it cannot hold.
constexpr char kDefaultCodePageChar = '?';

}  // namespace

int EditWidget::SelectionStart() const {
    return std::min(mAnchor, mCursor);
}

int EditWidget::SelectionEnd() const {
    return std::max(mAnchor, mCursor);
}

void EditWidget::DeleteSelection() {
    const int start = SelectionStart();
    mText.erase(static_cast<size_t>(start), static_cast<size_t>(SelectionEnd() - start));
    mCursor = start;
    mAnchor = -1;
}

bool EditWidget::IsKeyHeld(int key) const {
    return mWidgetManager != nullptr && mWidgetManager->IsKeyDown(key);
}

bool EditWidget::MayInsert(wchar_t character) {
    // Control characters are commands (Backspace, Tab, Enter and Escape also
    // arrive as characters), never text, whatever width a font gives them.
    // The listener is asked only about characters the font can draw.
    return character >= kFirstTextChar && EnsureFont()->MeasureChar(character) > 0 &&
           (mListener == nullptr || mListener->AcceptChar(mId, character));
}

std::wstring EditWidget::PasteableClipboardText() {
    WidgetHost* host = Host();
    const std::wstring clipboard = WidenText(host != nullptr ? host->TakeTextFromClipboard() : "");
    std::wstring pasted;
    for (wchar_t c : clipboard) {
        if (c == L'\r' || c == L'\n') {
            break;
        }
        if (MayInsert(c)) {
            pasted += c;
        }
    }
    return pasted;
}

void EditWidget::KeyDown(int key) {
    // Letters arrive as characters.
    const bool letter = key >= 'A' && key <= 'Z';
    if (!letter && (mListener == nullptr || mListener->AcceptKey(mId, key))) {
        HandleEditKey(key, 0);
    }
    Widget::KeyDown(key);
    if (mListener != nullptr) {
        mListener->EditKeyPressed(mId, key);
    }
}

void EditWidget::CharInput(wchar_t character) {
    // Typed text is held in the narrow code page: a character it cannot hold
    // becomes its default character.
    std::string narrow;
    if (!Platform::UnicodeToCp1252(std::wstring(1, character), narrow) || narrow.empty()) {
        narrow.assign(1, kDefaultCodePageChar);
    }
    HandleEditKey(0, WidenText(narrow)[0]);
}

void EditWidget::MoveCursorLeft(bool control, bool shift) {
    if (control) {
        while (mCursor > 0 && !IsWordChar(mText[mCursor - 1])) {
            --mCursor;
        }
        while (mCursor > 0 && IsWordChar(mText[mCursor - 1])) {
            --mCursor;
        }
    } else if (shift || !HasSelection()) {
        --mCursor;
    } else {
        mCursor = SelectionStart();
    }
}

void EditWidget::MoveCursorRight(bool control, bool shift) {
    if (control) {
        const int last = static_cast<int>(mText.size()) - 1;
        while (mCursor < last && IsWordChar(mText[mCursor + 1])) {
            ++mCursor;
        }
        while (mCursor < last && !IsWordChar(mText[mCursor + 1])) {
            ++mCursor;
        }
    }
    if (shift || !HasSelection()) {
        ++mCursor;
    } else {
        mCursor = SelectionEnd();
    }
}

void EditWidget::EraseBeforeCursor(bool& newUndoStep) {
    if (HasSelection()) {
        DeleteSelection();
        newUndoStep = true;
        return;
    }
    if (mCursor <= 0) {
        // Nothing before the cursor: no edit, and the undo step stays.
        mAnchor = -1;
        return;
    }
    mText.erase(static_cast<size_t>(mCursor - 1), 1);
    --mCursor;
    mAnchor = -1;
    newUndoStep = mCursor != mLastEditPos;
    mLastEditPos = mCursor - 1;
}

void EditWidget::EraseAtCursor(bool& newUndoStep) {
    if (HasSelection()) {
        DeleteSelection();
        newUndoStep = true;
        return;
    }
    if (mCursor < static_cast<int>(mText.size())) {
        mText.erase(static_cast<size_t>(mCursor), 1);
    }
    newUndoStep = mCursor != mLastEditPos;
    mLastEditPos = mCursor;
}

void EditWidget::InsertCharacter(wchar_t character, bool& newUndoStep, bool& clearSelection) {
    if (!MayInsert(character)) {
        clearSelection = false;
        return;
    }
    if (HasSelection()) {
        DeleteSelection();
        newUndoStep = true;
    } else {
        // Typing on where the last character went continues the step.
        newUndoStep = mCursor != mLastEditPos + 1;
        mLastEditPos = mCursor;
    }
    mText.insert(static_cast<size_t>(mCursor), 1, character);
    ++mCursor;
    mAnchor = -1;
    ScrollToCursor(false);
}

void EditWidget::ApplyLimits() {
    if (mMaxChars != -1 && static_cast<int>(mText.size()) > mMaxChars) {
        mText.resize(static_cast<size_t>(std::max(mMaxChars, 0)));
    }
    TrimToWidth();
}

void EditWidget::HandleEditKey(int key, wchar_t character) {
    if (key == WIDGETKEY_SHIFT || key == WIDGETKEY_CONTROL) {
        return;
    }
    const bool shift = IsKeyHeld(WIDGETKEY_SHIFT);
    const bool control = IsKeyHeld(WIDGETKEY_CONTROL);
    bool clearSelection = !shift;
    bool newUndoStep = false;
    if (shift && mAnchor == -1) {
        mAnchor = mCursor;
    }
    const std::wstring oldText = mText;
    const int oldCursor = mCursor;
    const int oldAnchor = mAnchor;

    switch (character) {
        case kCharCopy:
        case kCharCut:
            if (HasSelection()) {
                const std::wstring& display = GetDisplayText();
                const int start = SelectionStart();
                const std::wstring selected = display.substr(
                    static_cast<size_t>(start), static_cast<size_t>(SelectionEnd() - start));
                if (WidgetHost* host = Host()) {
                    host->PutTextOnClipboard(NarrowText(selected));
                }
                if (character == kCharCopy) {
                    clearSelection = false;
                } else {
                    DeleteSelection();
                    newUndoStep = true;
                }
            }
            break;
        case kCharPaste: {
            const std::wstring pasted = PasteableClipboardText();
            if (!pasted.empty()) {
                if (HasSelection()) {
                    DeleteSelection();
                }
                mText.insert(static_cast<size_t>(mCursor), pasted);
                mCursor += static_cast<int>(pasted.size());
                newUndoStep = true;
            }
            break;
        }
        case kCharUndo:
            // Exchanging the states makes a second undo take the first back.
            // Before any edit the saved state is the empty field, so a text
            // set by the program can be undone to empty and brought back.
            mLastEditPos = -1;
            std::swap(mText, mUndoText);
            std::swap(mCursor, mUndoCursor);
            std::swap(mAnchor, mUndoAnchor);
            clearSelection = false;
            break;
        default:
            switch (key) {
                case kKeyBack:
                    if (!mText.empty()) {
                        EraseBeforeCursor(newUndoStep);
                    }
                    break;
                case kKeyReturn:
                    if (mListener != nullptr) {
                        mListener->EditTextSubmitted(mId, mText);
                    }
                    break;
                case kKeyEnd:
                    mCursor = static_cast<int>(mText.size());
                    break;
                case kKeyHome:
                    mCursor = 0;
                    break;
                case kKeyLeft:
                    MoveCursorLeft(control, shift);
                    break;
                case kKeyRight:
                    MoveCursorRight(control, shift);
                    break;
                case kKeyDelete:
                    if (!mText.empty()) {
                        EraseAtCursor(newUndoStep);
                    }
                    break;
                default:
                    InsertCharacter(character, newUndoStep, clearSelection);
                    break;
            }
            break;
    }

    ApplyLimits();
    mCursor = std::clamp(mCursor, 0, static_cast<int>(mText.size()));
    // The limits may have cut the text below the selection's other end.
    mAnchor = std::min(mAnchor, static_cast<int>(mText.size()));
    if (mCursor != oldCursor) {
        mBlinkCounter = 0;
        mCaretVisible = true;
    }
    ScrollToCursor(true);
    if (clearSelection || mAnchor == mCursor) {
        mAnchor = -1;
    }
    if (mListener != nullptr && !mListener->AcceptText(mId, mText)) {
        mText = oldText;
        mCursor = oldCursor;
        mAnchor = oldAnchor;
    } else if (newUndoStep) {
        mUndoText = oldText;
        mUndoCursor = oldCursor;
        mUndoAnchor = oldAnchor;
    }
    Invalidate();
}

}  // namespace Lumo
