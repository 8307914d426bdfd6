#pragma once

#include <memory>
#include <string>

#include "GameWindowsTestSupport.h"
#include "catalog/ResCatalog.h"
#include "game/config/TextMgr.h"
#include "game/hints/HintDlg.h"
#include "game/hints/TutorialHandler.h"
#include "game/profile/PlayerProfile.h"
#include "world/scene/TNode.h"
#include "world/scene/TNodeAffMgr.h"

namespace HintTest {

// A bare scene node for hints to point at.
class PinNode : public Lumo::tnode<PinNode> {
public:
    void draw(Lumo::Graphics&) override {}
    void update(float) override {}
};

// The game's windows fixture with a text table whose hints are short, the
// hint fonts set to the fixed-metric test font (8 pixels a character, lines
// 16 high), a node-animation manager and a fresh player profile.
class HintFixture : public GameWindowsTest::GameWindowsFixture {
protected:
    void SetUp() override {
        GameWindowsFixture::SetUp();
        const std::string path = (mHome / "text.xml").string();
        LumoTest::WriteFile(path, R"(<?xml version="1.0"?>
<Tutorial>
  <string id="IDS_GT_GATHER_FRUITS" text="Pick the ripe fruit."/>
  <string id="IDS_GT_WET_IS_LOW" text="The soil is dry."/>
  <string id="IDS_FIRSTCOMBO_PERFORMED" text="A combo!"/>
</Tutorial>)");
        mTexts = std::make_unique<Lumo::TextMgr>(path);
        Lumo::ResCatalog::FONT_HOBOSTD12 = &mFont;
        Lumo::ResCatalog::FONT_HOBOSTD14 = &mFont;
        Profile().Reset();
        mTutorial = std::make_unique<Lumo::TutorialHandler>(*mGame);
    }
    void TearDown() override {
        mTutorial.reset();
        Lumo::ResCatalog::FONT_HOBOSTD12 = nullptr;
        Lumo::ResCatalog::FONT_HOBOSTD14 = nullptr;
        Profile().Reset();
        GameWindowsFixture::TearDown();
        mAnimations.reset();
        mTexts.reset();
    }

    static Lumo::PlayerProfile& Profile() { return Lumo::PlayerProfile::GetInstance(); }
    Lumo::HintDlg* OpenNote() {
        return dynamic_cast<Lumo::HintDlg*>(mGame->FindDialog(Lumo::HintDlg::kDialogId));
    }
    // Closes the open note with Enter and lets the application delete it.
    void CloseNote() {
        ASSERT_NE(OpenNote(), nullptr);
        OpenNote()->KeyDown(13);
        mGame->ProcessDeferredDeletions();
        ASSERT_EQ(OpenNote(), nullptr);
    }
    int CountQueued(const char* name) {
        int count = 0;
        mTutorial->GetQueue().FindIf([&](const AbstractCommand& command) {
            count += std::string(command.GetName()) == name ? 1 : 0;
            return false;
        });
        return count;
    }

    std::unique_ptr<Lumo::TextMgr> mTexts;
    std::unique_ptr<Lumo::TNodeAffMgr> mAnimations = std::make_unique<Lumo::TNodeAffMgr>();
    std::unique_ptr<Lumo::TutorialHandler> mTutorial;
};

}  // namespace HintTest
