#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "world/level/TLevelMgr.h"

namespace LevelMgrTest {

// A level item that records its updates in a shared log and may be given a
// box to stand for its current image's bounds.
class TestItem : public Lumo::titem {
public:
    TestItem(const Lumo::titem_templ& templ, std::vector<TestItem*>* updates)
        : titem(templ), mUpdates(updates) {}

    void draw(Lumo::Graphics&) override {}
    void update(float) override {
        if (mUpdates != nullptr) {
            mUpdates->push_back(this);
        }
    }
    bool get_bounds(Lumo::FRect& bounds) override {
        bounds = mBounds;
        return mHasBounds;
    }
    void SetBounds(const Lumo::FRect& bounds) {
        mBounds = bounds;
        mHasBounds = true;
    }

private:
    std::vector<TestItem*>* mUpdates;
    Lumo::FRect mBounds;
    bool mHasBounds = false;
};

// A level manager whose factory makes a TestItem of every kind but 9.
class TestLevelMgr : public Lumo::TLevelMgr {
public:
    static constexpr int kRefusedType = 9;

    TestLevelMgr() : TLevelMgr(800, 600) {}

    TestItem* Add(const std::string& name, float x, float y) {
        auto* item = static_cast<TestItem*>(CreateItem(Lumo::titem_templ(0, name), true));
        item->set_position_2d(Lumo::LumoVector2(x, y));
        return item;
    }

    // Every update of the items this manager made, in order.
    std::vector<TestItem*> mUpdates;

protected:
    Lumo::titem* MakeItemOfKind(const Lumo::titem_templ& templ) override {
        if (templ.item_type == kRefusedType) {
            return nullptr;
        }
        return new TestItem(templ, &mUpdates);
    }
};

// The fixture folder that holds "data/levels" and "properties".
inline std::string SceneRoot() {
    const char* root = std::getenv("FENWOLD_TEST_DATA");
    return std::string(root ? root : "tests/fixtures") + "/world/scene";
}

// Works in a fixture folder (the scene folder unless given) for the test's
// lifetime, so the game's relative data paths resolve there.
class InSceneFolder {
public:
    explicit InSceneFolder(const std::string& folder = SceneRoot()) {
        mOk = getcwd(mPrevious, sizeof mPrevious) != nullptr && chdir(folder.c_str()) == 0;
    }
    ~InSceneFolder() {
        if (mOk) {
            (void)!chdir(mPrevious);
        }
    }
    bool Ok() const { return mOk; }

private:
    char mPrevious[4096] = {};
    bool mOk = false;
};

}  // namespace LevelMgrTest
