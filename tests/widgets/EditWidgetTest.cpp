#include <gtest/gtest.h>

#include <functional>

#include "StockWidgetSupport.h"
#include "TestFont.h"
#include "WidgetTestSupport.h"
#include "widgets/EditListener.h"
#include "widgets/EditWidget.h"

using Lumo::Color;
using Lumo::EditWidget;
using Lumo::Rect;
using Log = std::vector<std::string>;

namespace {

constexpr int kShift = 16;
constexpr int kControl = 17;
constexpr int kBack = 8;
constexpr int kReturn = 13;
constexpr int kEnd = 35;
constexpr int kHome = 36;
constexpr int kLeft = 37;
constexpr int kRight = 39;
constexpr int kDelete = 46;

// The test font, but control characters have no width (they cannot be
// drawn), as in a real font, and neither has the pilcrow, for which it has
// no glyph.
class EditTestFont : public WidgetTest::TestFont {
public:
    static constexpr wchar_t kNoGlyph = 0x00B6;

    using TestFont::TestFont;
    int MeasureText(const std::wstring& text) override {
        int width = 0;
        for (wchar_t c : text) {
            width += c >= 32 && c != kNoGlyph ? mCharWidth : 0;
        }
        return width;
    }
    Lumo::Font* CloneFont() override { return new EditTestFont(*this); }
    int mCharWidth = 8;
};

// Records what the field says and refuses what it is told to.
class RecordingEditListener : public Lumo::EditListener {
public:
    void EditTextSubmitted(int id, const std::wstring& text) override {
        mLog.push_back("submitted " + std::to_string(id) + " " +
                       std::string(text.begin(), text.end()));
    }
    void EditKeyPressed(int id, int key) override {
        mLog.push_back("key " + std::to_string(id) + " " + std::to_string(key));
    }
    bool AcceptKey(int, int key) override { return key != mRefusedKey; }
    bool AcceptChar(int, wchar_t c) override {
        mAsked += c;
        return c != mRefusedChar &&
               (mMaxLength < 0 || static_cast<int>(mField->mText.size()) < mMaxLength);
    }
    bool AcceptText(int, const std::wstring& text) override { return text != mRefusedText; }

    Log mLog;
    // Every character AcceptChar was asked about.
    std::wstring mAsked;
    EditWidget* mField = nullptr;
    int mRefusedKey = -1;
    wchar_t mRefusedChar = 0xFFFF;
    int mMaxLength = -1;
    std::wstring mRefusedText = L"refused";
};

// A focused field of 200 x 24 at (100, 100) on a font of 8 pixels a
// character: character i spans x = 4 + 8i .. 4 + 8i + 7 inside the field.
struct EditFixture : testing::Test {
    EditFixture() {
        WidgetTest::SizeManager(manager);
        manager.mImage = &screen;
        listener.mField = &edit;
        edit.mId = 9;
        edit.SetFont(&font, nullptr);
        edit.Resize(100, 100, 200, 24);
        manager.AddChild(&edit);
        manager.SetFocus(&edit);
    }
    ~EditFixture() override { manager.RemoveChild(&edit); }

    void Type(const std::wstring& text) {
        for (wchar_t c : text) {
            manager.CharInput(static_cast<uint16_t>(c));
        }
    }
    void Key(int key) {
        manager.KeyDown(key);
        manager.KeyUp(key);
    }
    void WithKeyHeld(int held, int key) {
        manager.KeyDown(held);
        Key(key);
        manager.KeyUp(held);
    }
    // Ctrl with a letter: the key, then the control character it types.
    void Control(char letter) {
        manager.KeyDown(kControl);
        manager.KeyDown(letter);
        manager.CharInput(static_cast<uint16_t>(letter - 'A' + 1));
        manager.KeyUp(letter);
        manager.KeyUp(kControl);
    }
    // The fills that reached the screen; a fill clipped away has no area.
    std::vector<WidgetTest::FillRecordingImage::Fill> Fills() const {
        std::vector<WidgetTest::FillRecordingImage::Fill> fills;
        for (const auto& fill : screen.mFills) {
            if (fill.mRect.mWidth > 0 && fill.mRect.mHeight > 0) {
                fills.push_back(fill);
            }
        }
        return fills;
    }
    void Place(int anchor, int cursor) {
        edit.mAnchor = anchor;
        edit.mCursor = cursor;
    }
    std::wstring Text() const { return edit.mText; }

    std::vector<WidgetTest::TestFont::Rendered> rendered;
    EditTestFont font{&rendered};
    WidgetTest::RecordingHost host;
    Lumo::WidgetManager manager{&host};
    WidgetTest::FillRecordingImage screen{800, 600};
    RecordingEditListener listener;
    EditWidget edit{&listener};
};

}  // namespace

TEST_F(EditFixture, SetTextSelectsEverythingSoTypingReplacesIt) {
    edit.SetText(L"abc", true);
    EXPECT_EQ(edit.mAnchor, 0);
    EXPECT_EQ(edit.mCursor, 3);
    Type(L"x");
    EXPECT_EQ(Text(), L"x");
    EXPECT_EQ(edit.mCursor, 1);
    EXPECT_EQ(edit.mAnchor, -1);
}

TEST_F(EditFixture, UndoTakesBackTheStepAndASecondUndoRedoesIt) {
    Type(L"abc");
    Control('Z');
    EXPECT_EQ(Text(), L"");
    EXPECT_EQ(edit.mCursor, 0);
    Control('Z');
    EXPECT_EQ(Text(), L"abc");
    EXPECT_EQ(edit.mCursor, 3);
}

TEST_F(EditFixture, UndoBeforeAnyEditEmptiesASetTextAndASecondUndoBringsItBack) {
    edit.SetText(L"abc", true);
    Control('Z');
    EXPECT_EQ(Text(), L"");
    EXPECT_EQ(edit.mCursor, 0);
    EXPECT_EQ(edit.mAnchor, -1);
    Control('Z');
    EXPECT_EQ(Text(), L"abc");
    EXPECT_EQ(edit.mCursor, 3);
    EXPECT_EQ(edit.mAnchor, 0);
}

TEST_F(EditFixture, UndoBeforeAnyEditIsStillVetoedByTheListener) {
    listener.mRefusedText = L"";
    edit.SetText(L"abc", true);
    Control('Z');
    EXPECT_EQ(Text(), L"abc");
    EXPECT_EQ(edit.mCursor, 3);
}

TEST_F(EditFixture, AdjacentEditsFormOneUndoStep) {
    const struct {
        const char* name;
        std::function<void(EditFixture&)> act;
        const wchar_t* after;
        const wchar_t* undone;
    } cases[] = {
        {"typing, a move, typing",
         [](EditFixture& f) {
             f.Type(L"ab");
             f.Key(kLeft);
             f.Type(L"c");
         },
         L"acb", L"ab"},
        {"backspaces",
         [](EditFixture& f) {
             f.Type(L"abcd");
             f.Key(kLeft);
             f.Key(kBack);
             f.Key(kBack);
         },
         L"ad", L"abcd"},
        {"deletes",
         [](EditFixture& f) {
             f.Type(L"abcd");
             f.Key(kHome);
             f.Key(kDelete);
             f.Key(kDelete);
         },
         L"cd", L"abcd"},
        {"typing over a selection",
         [](EditFixture& f) {
             f.Type(L"abcd");
             f.WithKeyHeld(kShift, kLeft);
             f.Type(L"xy");
         },
         L"abcxy", L"abcd"},
        {"a paste after typing",
         [](EditFixture& f) {
             f.host.mClipboard = "zz";
             f.Type(L"ab");
             f.Control('V');
         },
         L"abzz", L"ab"},
    };
    for (const auto& c : cases) {
        edit.SetText(L"", true);
        edit.mLastEditPos = 0;
        c.act(*this);
        EXPECT_EQ(Text(), c.after) << c.name;
        Control('Z');
        EXPECT_EQ(Text(), c.undone) << c.name;
    }
}

TEST_F(EditFixture, BackspaceAtTheStartChangesNothing) {
    Type(L"ab");
    Key(kHome);
    Key(kBack);
    EXPECT_EQ(Text(), L"ab");
    EXPECT_EQ(edit.mCursor, 0);
    // The typing is still what an undo takes back.
    Control('Z');
    EXPECT_EQ(Text(), L"");
}

TEST_F(EditFixture, ShiftHomeSelectsAndLeftCollapsesToTheStart) {
    Type(L"hello");
    WithKeyHeld(kShift, kHome);
    EXPECT_EQ(edit.mAnchor, 5);
    EXPECT_EQ(edit.mCursor, 0);
    Key(kLeft);
    EXPECT_EQ(edit.mCursor, 0);
    EXPECT_EQ(edit.mAnchor, -1);
    // Right with a selection goes to its upper end.
    Place(1, 3);
    Key(kRight);
    EXPECT_EQ(edit.mCursor, 3);
    EXPECT_EQ(edit.mAnchor, -1);
    Key(kEnd);
    EXPECT_EQ(edit.mCursor, 5);
}

TEST_F(EditFixture, ControlArrowsMoveByWords) {
    const struct {
        const wchar_t* text;
        int from;
        int key;
        int to;
    } cases[] = {{L"abc def", 0, kRight, 4}, {L"abc def", 4, kLeft, 0},  {L"abc def", 7, kLeft, 4},
                 {L"abc def", 4, kRight, 7}, {L"ab  +cd", 0, kRight, 5}, {L"ab  +cd", 5, kLeft, 0}};
    for (const auto& c : cases) {
        edit.SetText(c.text, true);
        Place(-1, c.from);
        WithKeyHeld(kControl, c.key);
        EXPECT_EQ(edit.mCursor, c.to) << c.from << " " << c.key;
    }
}

TEST_F(EditFixture, CopyKeepsTheSelectionAndCutRemovesIt) {
    edit.SetText(L"hello", true);
    Place(2, 5);
    Control('C');
    EXPECT_EQ(host.mClipboard, "llo");
    EXPECT_EQ(Text(), L"hello");
    EXPECT_EQ(edit.mAnchor, 2);
    EXPECT_EQ(edit.mCursor, 5);
    host.mClipboard.clear();
    Control('X');
    EXPECT_EQ(host.mClipboard, "llo");
    EXPECT_EQ(Text(), L"he");
    EXPECT_EQ(edit.mCursor, 2);
    EXPECT_EQ(edit.mAnchor, -1);
    // Without a selection neither touches the clipboard.
    host.mClipboard = "kept";
    Control('C');
    Control('X');
    EXPECT_EQ(host.mClipboard, "kept");
    EXPECT_EQ(Text(), L"he");
}

TEST_F(EditFixture, AMaskedFieldShowsAndCopiesItsMask) {
    edit.mMaskChar = L'*';
    edit.SetText(L"secret", true);
    EXPECT_EQ(edit.GetDisplayText(), L"******");
    Place(1, 4);
    Control('C');
    EXPECT_EQ(host.mClipboard, "***");
    manager.RedrawDirty();
    ASSERT_FALSE(rendered.empty());
    EXPECT_EQ(rendered[0].mText, L"******");
    Type(L"x");
    EXPECT_EQ(Text(), L"sxet");
    EXPECT_EQ(edit.GetDisplayText(), L"****");
}

TEST_F(EditFixture, PasteTakesTheFirstLineOfWhatMayBeInserted) {
    const struct {
        const char* clipboard;
        const wchar_t* pasted;
    } cases[] = {{"ab\ncd", L"ab"},  {"ab\rcd", L"ab"}, {"\nab", L""},
                 {"a\tb!c", L"abc"}, {"", L""},         {"\xe9t\xe9", L"\xe9t\xe9"}};
    listener.mRefusedChar = L'!';
    for (const auto& c : cases) {
        edit.SetText(L"", true);
        host.mClipboard = c.clipboard;
        Control('V');
        EXPECT_EQ(Text(), c.pasted) << c.clipboard;
        EXPECT_EQ(edit.mCursor, static_cast<int>(Text().size()));
    }
    // A paste replaces the selection.
    edit.SetText(L"hello", true);
    Place(1, 4);
    host.mClipboard = "XY";
    Control('V');
    EXPECT_EQ(Text(), L"hXYo");
    EXPECT_EQ(edit.mCursor, 3);
}

TEST_F(EditFixture, LimitsAndTheListenerKeepTheTextShort) {
    // The field's own limit cuts the ninth character...
    edit.mMaxChars = 8;
    Type(L"abcdefghi");
    EXPECT_EQ(Text(), L"abcdefgh");
    // ...a listener that refuses it never lets it in.
    edit.mMaxChars = -1;
    edit.SetText(L"", true);
    listener.mMaxLength = 8;
    Type(L"abcdefghi");
    EXPECT_EQ(Text(), L"abcdefgh");
    EXPECT_EQ(edit.mCursor, 8);
    // A pixel limit in the field's font, and one in a width-check font.
    listener.mMaxLength = -1;
    edit.SetText(L"", true);
    edit.mMaxPixels = 24;
    Type(L"abcd");
    EXPECT_EQ(Text(), L"abc");
    EditTestFont wide(&rendered);
    wide.mCharWidth = 16;
    edit.AddWidthCheckFont(&wide);
    edit.SetText(L"", true);
    Type(L"abcd");
    EXPECT_EQ(Text(), L"a");
    edit.mWidthChecks[0].mMaxPixels = 40;
    Type(L"bcd");
    EXPECT_EQ(Text(), L"ab");
}

TEST_F(EditFixture, TheListenerVetoesKeysCharactersAndEdits) {
    Type(L"refuse");
    EXPECT_EQ(Text(), L"refuse");
    Type(L"d");
    // "refused" may not stand: the text, cursor and anchor stay as before.
    EXPECT_EQ(Text(), L"refuse");
    EXPECT_EQ(edit.mCursor, 6);
    listener.mRefusedKey = kBack;
    Key(kBack);
    EXPECT_EQ(Text(), L"refuse");
    listener.mRefusedChar = L'q';
    Type(L"q");
    EXPECT_EQ(Text(), L"refuse");
}

TEST_F(EditFixture, ACharacterTheFontCannotDrawStaysOutUnaskedTypedOrPasted) {
    Type(L"a\u00B6b");
    EXPECT_EQ(Text(), L"ab");
    host.mClipboard = "c\xB6";
    Control('V');
    EXPECT_EQ(Text(), L"abc");
    // The listener is asked only once the font could draw the character.
    EXPECT_EQ(listener.mAsked, L"abc");
}

// The system caret places the system's input help where the field is: on
// focus and on every update with the focus, at the field's position kept 10
// pixels inside the 800 x 600 screen; never without the focus.
TEST_F(EditFixture, TheSystemCaretFollowsTheFocusedFieldInsideTheScreen) {
    manager.SetFocus(nullptr);
    host.mUsesSystemCaret = true;
    manager.SetFocus(&edit);
    manager.UpdateTick();
    edit.Resize(-30, 595, 200, 24);
    manager.UpdateTick();
    edit.Resize(795, 5, 200, 24);
    manager.UpdateTick();
    using Places = std::vector<std::pair<int, int>>;
    EXPECT_EQ(host.mCaretPlaces, (Places{{100, 100}, {100, 100}, {10, 590}, {790, 10}}));
    manager.SetFocus(nullptr);
    manager.UpdateTick();
    EXPECT_EQ(host.mCaretPlaces.size(), 4u);
}

TEST_F(EditFixture, AHostWithoutTheSystemCaretIsNotAskedToPlaceIt) {
    manager.SetFocus(nullptr);
    manager.SetFocus(&edit);
    manager.UpdateTick();
    EXPECT_TRUE(host.mCaretPlaces.empty());
}

TEST_F(EditFixture, EnterSubmitsAndEveryKeyIsReported) {
    Type(L"go");
    Key(kReturn);
    Key('A');
    EXPECT_EQ(listener.mLog, (Log{"submitted 9 go", "key 9 13", "key 9 65"}));
}

TEST_F(EditFixture, TypedCharactersArriveInTheNarrowCodePage) {
    const struct {
        wchar_t typed;
        wchar_t stored;
    } cases[] = {{L'a', L'a'}, {0x00E9, 0x00E9}, {0x20AC, 0x0080}, {0x0416, L'?'}};
    for (const auto& c : cases) {
        edit.SetText(L"", true);
        Type(std::wstring(1, c.typed));
        EXPECT_EQ(Text(), std::wstring(1, c.stored)) << static_cast<int>(c.typed);
    }
    EXPECT_FALSE(edit.IsWordChar(L'?'));
    EXPECT_TRUE(edit.IsWordChar(0x0416));
    EXPECT_TRUE(edit.IsWordChar(L'_'));
}

TEST_F(EditFixture, PointerPlacesTheCursorAndSelects) {
    edit.SetText(L"ab cd", true);
    // Left of the middle of a character puts the cursor on it.
    const struct {
        int x;
        int cursor;
    } clicks[] = {{0, 0}, {8, 0}, {9, 1}, {16, 1}, {17, 2}, {150, 5}};
    for (const auto& c : clicks) {
        manager.MouseMove(100 + c.x, 110);
        manager.MouseDown(100 + c.x, 110, 1);
        manager.MouseUp(100 + c.x, 110, 1);
        EXPECT_EQ(edit.mCursor, c.cursor) << c.x;
        EXPECT_EQ(edit.mAnchor, -1) << c.x;
    }
    // A drag selects from the press to the pointer.
    manager.MouseDown(100 + 10, 110, 1);
    manager.MouseMove(100 + 33, 110);
    EXPECT_EQ(edit.mAnchor, 1);
    EXPECT_EQ(edit.mCursor, 4);
    manager.MouseUp(100 + 33, 110, 1);
    EXPECT_EQ(edit.mAnchor, 1);
    // A double click on the second word selects it.
    manager.MouseDown(100 + 38, 110, 1);
    manager.MouseUp(100 + 38, 110, 1);
    manager.MouseDown(100 + 38, 110, 2);
    manager.MouseUp(100 + 38, 110, 1);
    EXPECT_EQ(edit.mAnchor, 3);
    EXPECT_EQ(edit.mCursor, 5);
    // On the space it takes both words with it.
    manager.MouseDown(100 + 22, 110, 2);
    manager.MouseUp(100 + 22, 110, 1);
    EXPECT_EQ(edit.mAnchor, 0);
    EXPECT_EQ(edit.mCursor, 5);
}

TEST_F(EditFixture, LongTextScrollsToKeepTheCursorInView) {
    edit.Resize(100, 100, 40, 24);
    // 32 pixels show: from the fourth character on, each one typed scrolls
    // by one.
    Type(L"abcdefgh");
    EXPECT_EQ(edit.mFirstVisible, 5);
    Key(kHome);
    EXPECT_EQ(edit.mFirstVisible, 0);
    // Keys scroll by ten characters, but never past the last one.
    Key(kEnd);
    EXPECT_EQ(edit.mFirstVisible, 7);
    // A click left of the first visible character's middle lands on it.
    manager.MouseMove(101, 110);
    manager.MouseDown(101, 110, 1);
    manager.MouseUp(101, 110, 1);
    EXPECT_EQ(edit.mCursor, 7);
    rendered.clear();
    edit.Invalidate();
    manager.RedrawDirty();
    ASSERT_FALSE(rendered.empty());
    EXPECT_EQ(rendered[0].mText, L"h");
    EXPECT_EQ(rendered[0].mX, 104);
    // New text scrolls back to its start when asked.
    edit.SetText(L"xyz", true);
    EXPECT_EQ(edit.mFirstVisible, 0);
}

TEST_F(EditFixture, CaretShowsWithFocusAndBlinksEveryFortyOneUpdates) {
    EXPECT_TRUE(edit.mCaretVisible);
    for (int i = 0; i < 40; ++i) {
        manager.UpdateTick();
    }
    EXPECT_TRUE(edit.mCaretVisible);
    manager.UpdateTick();
    EXPECT_FALSE(edit.mCaretVisible);
    // Moving the cursor shows it again at once.
    Type(L"a");
    EXPECT_TRUE(edit.mCaretVisible);
    EXPECT_EQ(edit.mBlinkCounter, 0);
    manager.SetFocus(nullptr);
    EXPECT_FALSE(edit.mCaretVisible);
    for (int i = 0; i < 100; ++i) {
        manager.UpdateTick();
    }
    EXPECT_FALSE(edit.mCaretVisible);
    // A press gives the field the focus back.
    manager.MouseMove(110, 110);
    manager.MouseDown(110, 110, 1);
    EXPECT_TRUE(edit.mHasFocus);
    EXPECT_TRUE(edit.mCaretVisible);
}

TEST_F(EditFixture, ThePointerShowsTheTextCursorOverTheField) {
    manager.MouseMove(110, 110);
    EXPECT_EQ(host.LastCursor(), 3);
    manager.MouseMove(500, 500);
    EXPECT_EQ(host.LastCursor(), 0);
}

TEST_F(EditFixture, DrawsTheSelectionAndTheCaretBehindTheText) {
    edit.SetText(L"hello", true);
    Place(1, 3);
    rendered.clear();
    manager.RedrawDirty();
    // Background, the selection band, then the border's four sides.
    ASSERT_EQ(Fills().size(), 6u);
    EXPECT_EQ(Fills()[0].mRect, Rect(100, 100, 200, 24));
    EXPECT_EQ(Fills()[0].mColor, Color(255, 255, 255));
    // Text 16 high centred in 24: from y 4; characters 1..2 from x 4 + 8.
    EXPECT_EQ(Fills()[1].mRect, Rect(100 + 12, 104, 16, 16));
    EXPECT_EQ(Fills()[1].mColor, Color(0, 0, 0));
    ASSERT_EQ(rendered.size(), 2u);
    EXPECT_EQ(rendered[0].mColor, Color(0, 0, 0));
    EXPECT_EQ(rendered[1].mColor, Color(255, 255, 255));
    EXPECT_EQ(rendered[1].mY, 104 + 12);

    // No selection: a 2-pixel caret at the cursor while it shows.
    Place(-1, 2);
    edit.mCaretVisible = true;
    screen.mFills.clear();
    edit.Invalidate();
    manager.RedrawDirty();
    ASSERT_EQ(Fills().size(), 6u);
    EXPECT_EQ(Fills()[1].mRect, Rect(100 + 20, 104, 2, 16));
    edit.mCaretVisible = false;
    screen.mFills.clear();
    edit.Invalidate();
    manager.RedrawDirty();
    EXPECT_EQ(Fills().size(), 5u);
    // Without the focus there is no band at all.
    manager.SetFocus(nullptr);
    Place(1, 3);
    screen.mFills.clear();
    edit.Invalidate();
    manager.RedrawDirty();
    EXPECT_EQ(Fills().size(), 5u);
}

TEST(EditWidgetTest, SeeThroughBackgroundRepaintsWhatLiesBelow) {
    Lumo::WidgetManager manager(nullptr);
    WidgetTest::SizeManager(manager);
    WidgetTest::LogWidget below(nullptr, "below");
    below.Resize(0, 0, 100, 100);
    EditWidget edit(nullptr);
    edit.Resize(10, 10, 50, 20);
    manager.AddChild(&below);
    manager.AddChild(&edit);
    below.mDirty = false;
    edit.mDirty = false;
    edit.Invalidate();
    EXPECT_FALSE(below.mDirty);
    edit.SetColor(0, Color(255, 255, 255, 128));
    below.mDirty = false;
    edit.mDirty = false;
    edit.Invalidate();
    EXPECT_TRUE(below.mDirty);
    manager.RemoveChild(&edit);
    manager.RemoveChild(&below);
}

TEST(EditWidgetTest, ControlCharactersAreNeverInsertedEvenWhenTheFontDrawsThem) {
    // The plain test font gives every character, control characters too, a
    // width, as a font's placeholder glyph does.
    std::vector<WidgetTest::TestFont::Rendered> rendered;
    WidgetTest::TestFont font(&rendered);
    Lumo::WidgetManager manager(nullptr);
    WidgetTest::SizeManager(manager);
    EditWidget edit(nullptr);
    edit.SetFont(&font, nullptr);
    edit.Resize(0, 0, 200, 24);
    manager.AddChild(&edit);
    manager.SetFocus(&edit);
    for (wchar_t c : std::wstring(L"abc")) {
        manager.CharInput(static_cast<uint16_t>(c));
    }
    // Backspace, Tab, Enter and Escape come as a key and as a character.
    for (int key : {8, 9, 13, 27}) {
        manager.KeyDown(key);
        manager.CharInput(static_cast<uint16_t>(key));
        manager.KeyUp(key);
    }
    EXPECT_EQ(edit.mText, L"ab");
    manager.CharInput(1);
    manager.CharInput(31);
    EXPECT_EQ(edit.mText, L"ab");
    manager.RemoveChild(&edit);
}
