#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../TestFont.h"
#include "../WidgetTestSupport.h"
#include "ext/EventSource.h"
#include "widgets/gui/Control.h"
#include "widgets/gui/ControlImage.h"
#include "widgets/gui/GUIResourceSet.h"

namespace GuiTest {

// A control image that only remembers which skin member it is.
class TaggedImage : public Lumo::GUI::ControlImage {
public:
    explicit TaggedImage(int member) : mMember(member) {}
    int mMember;
};

// A set of fixed-metric fonts and tagged control images: member n of the
// skin is a TaggedImage with mMember n.
class TaggedSet : public Lumo::GUI::GUIResourceSet {
public:
    explicit TaggedSet(std::vector<WidgetTest::TestFont::Rendered>* rendered)
        : mRendered(rendered) {}
    void Load() override {
        if (IsLoaded()) {
            return;
        }
        mDefaultFont = new WidgetTest::TestFont(mRendered);
        mButtonUpImage = new TaggedImage(6);
        mButtonDownImage = new TaggedImage(7);
        mButtonOverImage = new TaggedImage(8);
        mButtonDisabledImage = new TaggedImage(9);
        mLoaded = true;
        ++mLoads;
    }
    void Unload() override {
        GUIResourceSet::Unload();
        mLoaded = false;
    }
    int mLoads = 0;
    std::vector<WidgetTest::TestFont::Rendered>* mRendered;
};

// Installs a fresh TaggedSet in the process-wide manager for each test, so
// controls take fonts of known metrics (ascent 12, height 16, 8 pixels a
// character) whatever ran before.
class GuiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        mSet = new TaggedSet(&mRendered);
        Lumo::GUI::GUIResourceManager::GetInstance().SetResourceSet(mSet);
    }
    std::vector<WidgetTest::TestFont::Rendered> mRendered;
    TaggedSet* mSet = nullptr;
};

// The member number shown by a button's renderer; -1 for no image.
template <typename ButtonType>
int ShownMember(const ButtonType& button) {
    auto* image = dynamic_cast<const TaggedImage*>(button.GetRenderer().mImage);
    return image != nullptr ? image->mMember : -1;
}

// Writes every event of a control into a log as "<event> x,y[,button]".
class EventLog : public Lumo::Ext::EventListener {
public:
    void Watch(Lumo::GUI::Control& control) {
        using Lumo::GUI::Control;
        using Lumo::GUI::MouseEventParams;
        using Lumo::GUI::MouseMotionEventParams;
        auto mouse = [this](const char* name) {
            return [this, name](Control*, MouseEventParams& p) {
                mLog.push_back(std::string(name) + " " + std::to_string(p.mX) + "," +
                               std::to_string(p.mY) + "," + std::to_string(p.mButton));
            };
        };
        auto motion = [this](const char* name) {
            return [this, name](Control*, MouseMotionEventParams& p) {
                mLog.push_back(std::string(name) + " " + std::to_string(p.mX) + "," +
                               std::to_string(p.mY));
            };
        };
        control.Clicked.Connect(mouse("Clicked"), this);
        control.MousePressed.Connect(mouse("Pressed"), this);
        control.MouseReleased.Connect(mouse("Released"), this);
        control.MouseEntered.Connect(motion("Entered"), this);
        control.MouseLeft.Connect(motion("Left"), this);
        control.MouseMoved.Connect(motion("Moved"), this);
        control.MouseDragged.Connect(motion("Dragged"), this);
        control.TextChanged.Connect(
            [this](Control*, Lumo::Ext::EventParams&) { mLog.push_back("TextChanged"); }, this);
        control.FocusChanged.Connect(
            [this](Control*, bool& focus) {
                mLog.push_back(std::string("Focus ") + (focus ? "on" : "off"));
            },
            this);
        control.Resized.Connect(
            [this](Control*, Lumo::GUI::SizeEventParams& p) {
                mLog.push_back("Resized " + std::to_string(p.mNewRect.mX) + "," +
                               std::to_string(p.mNewRect.mY) + "," +
                               std::to_string(p.mNewRect.mWidth) + "," +
                               std::to_string(p.mNewRect.mHeight));
            },
            this);
    }
    std::vector<std::string> mLog;
};

}  // namespace GuiTest
