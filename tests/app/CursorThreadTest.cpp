#include <gtest/gtest.h>

#include "app/LumoAppBase.h"

namespace {

// The cursor thread moves the software cursor itself only when no present will
// carry the move soon: more than one frame time + 5 ms past the next present
// time, or while that time lies ahead (presents spaced during loading).
TEST(CursorThreadTest, MovesTheCursorItselfOnlyWhenNoPresentCarriesTheMove) {
    struct Case {
        const char* name;
        uint32_t now;
        uint32_t nextPresent;
        int frameMs;
        bool due;
    } cases[] = {
        {"present just happened", 1000, 1000, 16, false},
        {"exactly frame + 5 late", 1021, 1000, 16, false},
        {"one ms more", 1022, 1000, 16, true},
        {"long without a present", 5000, 1000, 10, true},
        {"next present spaced into the future", 1000, 1040, 16, true},
        {"timer wrapped past zero", 3, 0xFFFFFFF0u, 16, false},
        {"timer wrapped and late", 40, 0xFFFFFFF0u, 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lumo::CursorMoveIsDue(c.now, c.nextPresent, c.frameMs), c.due);
    }
}

}  // namespace
