#pragma once

#include <climits>
#include <string>

#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Lumo {

class DialogButton;
class DialogListener;
class Font;
class Image;

// A draggable message box: a header line, word-wrapped lines, a footer line
// and up to two buttons (ids 1000 and 1001) that report through the dialog
// to the application's DialogListener. The buttons are the dialog's siblings
// in the manager, kept just above it. Colours: 0 header, 1 lines, 2 footer,
// 3 and 4 the buttons' label colours, 5 drawn frame fill, 6 drawn frame
// outline.
class Dialog : public Widget, public ButtonListener {
public:
    // Button modes: 1 YES and NO, 2 OK and CANCEL, 3 one button labelled with
    // the footer, anything else no buttons.
    enum ButtonMode { BUTTONS_YES_NO = 1, BUTTONS_OK_CANCEL = 2, BUTTONS_FOOTER = 3 };
    static constexpr int kYesButtonId = 1000;
    static constexpr int kNoButtonId = 1001;
    // The result while no button has answered.
    static constexpr int kUnanswered = INT_MAX;

    Dialog(Image* componentImage, Image* buttonImage, int id, bool modal,
           const std::wstring& header, const std::wstring& lines, const std::wstring& footer,
           int buttonMode);
    ~Dialog() override;

    virtual void SetButtonFont(Font* font);
    virtual void SetHeaderFont(Font* font);
    virtual void SetLinesFont(Font* font);
    // The height the dialog needs at that width.
    virtual int HeightForWidth(int width);
    virtual bool IsModal() { return mIsModal; }
    // Runs the application until a button answers (or the application shuts
    // down, or the dialog leaves the tree); closes the dialog when asked and
    // answers the result.
    virtual int RunUntilAnswered(bool closeWhenAnswered);

    void SetColor(int index, const Color& color) override;
    void Draw(Graphics& g) override;
    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void OnReordered() override;
    void Resize(int x, int y, int width, int height) override;
    void MouseDownButton(int x, int y, int button, int clickCode) override;
    void MouseDrag(int x, int y) override;
    void MouseUpButton(int x, int y, int button, int clickCode) override;

    void ButtonPressed(int id) override;
    void ButtonReleased(int id) override;

    // Header 14 points, lines 12 points, where none was given.
    void CreateDefaultFonts();

    DialogListener* mDialogListener;
    Image* mComponentImage;
    DialogButton* mYesButton = nullptr;
    DialogButton* mNoButton = nullptr;
    std::wstring mDialogHeader;
    std::wstring mDialogFooter;
    std::wstring mDialogLines;
    int mButtonMode;
    Font* mHeaderFont = nullptr;
    Font* mLinesFont = nullptr;
    int mTextAlign = 0;
    int mLineSpacingOffset = 0;
    int mButtonHeight;
    Margins mContentInsets;
    Margins mBackgroundInsets = Margins::DialogFrame();
    int mSpaceAfterHeader = 10;
    bool mDragging = false;
    int mDragMouseX = 0;
    int mDragMouseY = 0;
    int mId;
    bool mIsModal;
    int mResult = kUnanswered;
    int mButtonHorzSpacing = 8;
    int mButtonSidePadding = 0;

private:
    // What a waiting RunUntilAnswered learns when the dialog is deleted under
    // it (a button handler closed it inside the nested loop).
    struct WaitState {
        bool mDestroyed = false;
        int mResult = kUnanswered;
    };

    // The width left for text and buttons inside both insets.
    int InnerWidth(int width) const;

    WaitState* mWaitState = nullptr;
};

}  // namespace Lumo
