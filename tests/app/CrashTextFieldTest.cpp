/*
 * Checks how CrashTextField wraps report text to its width, scrolls by wheel and by scroll bar
 * clicks and drags routed through a WidgetManager, takes or ignores typed keys, and moves its view
 * to follow the caret. Each test builds a field with MakeReportField, feeds it text or input, and
 * reads back its lines, first visible line, thumb rectangle, caret or text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/CrashTextField.h"
#include "render/Rect.h"
#include "render/SysFont.h"
#include "widgets/WidgetManager.h"

namespace {

using Lumo::CrashTextField;

constexpr int kKeyBackspace = 8;
constexpr int kKeyEnter = 13;
constexpr int kKeyLeftArrow = 37;
constexpr int kKeyDeleteKey = 46;

// A field of the crash windows' size, in their report font.
std::unique_ptr<CrashTextField> MakeReportField(bool editable) {
    auto field = std::make_unique<CrashTextField>(new Lumo::SysFont("Courier New", 8), editable);
    // Places the field at (8, 92), 384 wide and 168 high; the click offsets, barX and the arrow
    // positions below all assume these numbers.
    field->Resize(8, 92, 384, 168);
    return field;
}

// Every line ends in CRLF, so the text ends with an empty line after "Frame count".
std::wstring ManyLines(int count) {
    std::wstring text;
    for (int line = 1; line <= count; ++line) {
        text += L"Frame " + std::to_wstring(line) + L"\r\n";
    }
    return text;
}

TEST(CrashTextFieldTest, LinesWrapAtSpacesToTheFieldAndKeepEveryCharacter) {
    auto field = MakeReportField(false);
    const std::wstring paragraph =
        L"Exception at 0002:00278FFB in a frame of the stack far wider than the field, in "
        L"Lumo::Platform::CaptureFaultContext(Lumo::Platform::FaultContext&)";
    const std::wstring unbroken(150, L'x');
    field->SetText(paragraph + L"\r\n\r\n" + unbroken + L"\r\nend");

    Lumo::SysFont font("Courier New", 8);
    // Each wrapped line must fit the field width less 2, the bar's width and 4 more pixels.
    const int textWidth = 384 - 2 - CrashTextField::kScrollBarWidth - 4;
    std::wstring joined;
    bool sawEmptyLine = false;
    for (int line = 0; line < field->LineCount(); ++line) {
        const std::wstring text = field->LineText(line);
        EXPECT_LE(font.MeasureText(text), textWidth) << line;
        sawEmptyLine = sawEmptyLine || text.empty();
        joined += text;
    }
    // The CRLFs drop out of the lines but wrapping loses nothing, not even in the 150-x run that
    // has no space to break at.
    EXPECT_EQ(joined, paragraph + unbroken + L"end");
    EXPECT_TRUE(sawEmptyLine);
    EXPECT_EQ(field->LineText(field->LineCount() - 1), L"end");
    // The paragraph's short words break after a space, never inside a word.
    EXPECT_EQ(field->LineText(0).back(), L' ');
    EXPECT_NE(paragraph.find(L" " + field->LineText(1)), std::wstring::npos);
    // Wrapping leaves the stored text exactly as it was set.
    EXPECT_EQ(field->GetTextWithCrLf(), paragraph + L"\r\n\r\n" + unbroken + L"\r\nend");
}

TEST(CrashTextFieldTest, TheScrollBarAndTheWheelScrollWithinTheLines) {
    auto field = MakeReportField(false);
    // The window's widgets route the pointer to the field's scroll bar.
    Lumo::WidgetManager window(nullptr);
    // Window and input coordinates map one to one, so a click lands at the pixel the test names.
    window.SetInputMapping(0, 0, 400, 300, 0, 0, 400, 300);
    window.AddChild(field.get());
    auto click = [&window](int x, int y) {
        window.MouseDown(8 + x, 92 + y, 1);
        window.MouseUp(8 + x, 92 + y, 1);
    };
    field->SetText(L"short");
    EXPECT_EQ(field->ThumbRect(), Lumo::Rect());  // everything fits: nothing to scroll

    field->SetText(ManyLines(60));
    const int visible = field->VisibleLineCount();
    const int last = field->LineCount() - visible;
    ASSERT_GT(last, visible);
    // The horizontal centre of the bar, inside the field's right border pixel.
    const int barX = 384 - 1 - CrashTextField::kScrollBarWidth / 2;
    const Lumo::Rect top = field->ThumbRect();
    EXPECT_EQ(top.mY, 1 + CrashTextField::kScrollBarWidth);

    // A negative wheel step scrolls down by kWheelLines.
    field->MouseWheel(-1);
    EXPECT_EQ(field->FirstVisibleLine(), CrashTextField::kWheelLines);
    click(barX, 5);  // the up arrow
    EXPECT_EQ(field->FirstVisibleLine(), CrashTextField::kWheelLines - 1);
    click(barX, 168 - 5);  // the down arrow
    EXPECT_EQ(field->FirstVisibleLine(), CrashTextField::kWheelLines);
    field->ScrollTo(-5);
    EXPECT_EQ(field->FirstVisibleLine(), 0);
    click(barX, 168 - CrashTextField::kScrollBarWidth - 3);  // below the thumb
    EXPECT_EQ(field->FirstVisibleLine(), visible);

    // The thumb dragged to the bottom shows the last page, and it stays there.
    const Lumo::Rect thumb = field->ThumbRect();
    window.MouseDown(8 + barX, 92 + thumb.mY + 1, 1);
    // Dragging far past the bottom clamps the view to the last page.
    window.MouseMove(8 + barX, 92 + 1000);
    window.MouseUp(8 + barX, 92 + 1000, 1);
    EXPECT_EQ(field->FirstVisibleLine(), last);
    EXPECT_EQ(field->ThumbRect().mY + field->ThumbRect().mHeight,
              168 - 1 - CrashTextField::kScrollBarWidth);
    field->MouseWheel(-10);
    EXPECT_EQ(field->FirstVisibleLine(), last);
    // The last line is the empty one after the final CRLF.
    EXPECT_EQ(field->LineText(field->LineCount() - 2), L"Frame 60");
    window.RemoveChild(field.get());
}

TEST(CrashTextFieldTest, AnEditableFieldTakesTextAndKeysAReadOnlyOneDoesNot) {
    for (bool editable : {true, false}) {
        auto field = MakeReportField(editable);
        field->mMaxChars = 12;
        for (wchar_t c : std::wstring(L"apples")) {
            field->CharInput(c);
        }
        field->KeyDown(kKeyEnter);
        field->CharInput(L'p');
        field->CharInput(L'e');
        field->CharInput(L'a');
        field->CharInput(L'\t');  // a control character is not text
        field->KeyDown(kKeyBackspace);
        field->KeyDown(kKeyLeftArrow);
        field->KeyDown(kKeyLeftArrow);
        field->KeyDown(kKeyDeleteKey);
        field->CharInput(L'E');
        field->CharInput(L'a');
        field->CharInput(L'r');
        field->CharInput(L's');
        field->CharInput(L'!');  // past the limit of 12 characters
        // Traced: "apples", Enter, "pea", then Backspace gives "apples\npe"; two lefts and Delete
        // give "apples\ne" with the caret before 'e'; "Ears" fills 12 characters, "apples\nEarse",
        // and '!' is refused.
        EXPECT_EQ(field->GetText(), editable ? L"apples\nEarse" : L"") << editable;
        // Lines are held with a bare '\n' and come back with CRLF.
        EXPECT_EQ(field->GetTextWithCrLf(), editable ? L"apples\r\nEarse" : L"");
    }
}

TEST(CrashTextFieldTest, TypingPastTheLastVisibleLineScrollsTheCaretIntoView) {
    auto field = MakeReportField(true);
    const int visible = field->VisibleLineCount();
    for (int line = 0; line < visible + 4; ++line) {
        field->CharInput(L'a');
        field->KeyDown(kKeyEnter);
    }
    EXPECT_EQ(field->FirstVisibleLine(), 5);
    EXPECT_EQ(field->CaretIndex(), static_cast<size_t>(2 * (visible + 4)));
    field->SetText(ManyLines(40));
    // Setting new text returns the view to the top.
    EXPECT_EQ(field->FirstVisibleLine(), 0);
}

}  // namespace
