// The 3D capability test's card lists and its stored result, on SDL's software
// renderer, whose adapter description is "SDL software renderer".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DisplayTestSupport.h"
#include "TempDir.h"
#include "platform/settings/SettingsStore.h"
#include "render/D3DTester.h"

namespace {

using Lumo::D3DTester;
using Lumo::DDInterface;

// kKey is where the tester keeps its result in the store; kUnsupported is the warning for an
// adapter that no rule accepts.
constexpr const char* kKey = "Test\\Test3D";
constexpr const char* kUnsupported = "Unsupported video card: SDL software renderer";

// Runs each test in a temporary home made the current directory, so WriteList's relative list
// names land there, with a display set up without 3D; TearDown restores the directory for later
// tests.
class CardListTest : public ::testing::Test {
protected:
    void SetUp() override {
        mHome.UseAsHome();
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(mHome.Path());
        mDisplay = LumoTest::MakeDisplay(false);
        ASSERT_EQ(mDisplay->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    }
    void TearDown() override { std::filesystem::current_path(mPrevious); }

    // A null text removes the file so the list counts as absent; an empty text still writes an
    // empty file, which the cases treat differently.
    static void WriteList(const char* name, const char* text) {
        if (text == nullptr) {
            std::filesystem::remove(name);
            return;
        }
        std::ofstream list(name);
        list << text;
    }

    // One run of the test against the given store, as the display runs it.
    void RunTester(Lumo::Platform::SettingsStore& store, D3DTester& tester) {
        tester.SetSettingsStore(&store, kKey);
        tester.SetVidMemThresholds(14, 6);
        tester.Run(mDisplay.get());
    }

    LumoTest::TempDir mHome;
    std::filesystem::path mPrevious;
    std::unique_ptr<DDInterface> mDisplay;
};

TEST_F(CardListTest, ListsDecideWhetherTheCardIsSupported) {
    struct Case {
        const char* what;
        const char* blocked;    // "vhwb.dat", null: absent
        const char* supported;  // "vhw.dat", null: absent
        const char* warning;
    } const cases[] = {
        {"no lists, no known maker, no driver year", nullptr, nullptr, kUnsupported},
        {"named in the supported list", nullptr, "other card\n  SDL SOFTWARE  \n", ""},
        {"supported list without the card", nullptr, "nvidia\nradeon\n", kUnsupported},
        {"empty supported list supports nothing", nullptr, "", kUnsupported},
        {"blank lines match nothing", nullptr, "\n   \n\t\n", kUnsupported},
        {"blocked list wins over the supported list", "Software Renderer\n", "sdl software\n",
         kUnsupported},
        {"blocked list without the card falls back to the supported list", "radeon\n", "renderer\n",
         ""},
        {"blocked list alone without the card: the maker rule", "radeon\n", nullptr, kUnsupported},
    };
    // The cases show that matching ignores case and surrounding spaces and looks for the listed
    // text inside the adapter description, and that the blocked list is checked first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteList("vhwb.dat", c.blocked);
        WriteList("vhw.dat", c.supported);
        // A fresh store each time, so no stored result stands in for the lists.
        Lumo::Platform::SettingsStore store((mHome / c.what).string());
        D3DTester tester;
        RunTester(store, tester);
        // Each run is fresh, passes the scenes, and stores its warning under "Warning" as well as
        // reporting it.
        EXPECT_TRUE(tester.IsFreshResult());
        EXPECT_EQ(tester.GetFailureReason(), "");
        EXPECT_EQ(tester.GetWarning(), c.warning);
        std::string stored;
        EXPECT_TRUE(store.ReadString(kKey, "Warning", stored));
        EXPECT_EQ(stored, c.warning);
    }
}

// The first run writes a whole clean result; its failure reason and warning are then overwritten
// so the stored result looks failed.
TEST_F(CardListTest, AStoredFailureIsTestedAgainAndReplaced) {
    Lumo::Platform::SettingsStore store((mHome / "settings").string());
    {
        D3DTester first;
        RunTester(store, first);
        ASSERT_EQ(first.GetFailureReason(), "");
    }
    ASSERT_TRUE(store.WriteString(kKey, "FailureReason", "Alpha blend Not Supported"));
    ASSERT_TRUE(store.WriteString(kKey, "Warning", "old warning"));

    D3DTester again;
    RunTester(store, again);
    // The stored result was valid, so it counts as read, not fresh; only its
    // failure made the scenes run again, and their outcome replaces it.
    EXPECT_FALSE(again.IsFreshResult());
    EXPECT_EQ(again.GetFailureReason(), "");
    EXPECT_EQ(again.GetWarning(), kUnsupported);
    std::string stored;
    EXPECT_TRUE(store.ReadString(kKey, "FailureReason", stored));
    EXPECT_EQ(stored, "");
    EXPECT_TRUE(store.ReadString(kKey, "Warning", stored));
    EXPECT_EQ(stored, kUnsupported);
}

// A stored clean result is used as it stands: the warning written into the store comes back
// unchanged instead of being worked out again.
TEST_F(CardListTest, AStoredCleanResultKeepsItsWarningWithoutScenes) {
    Lumo::Platform::SettingsStore store((mHome / "settings").string());
    {
        D3DTester first;
        RunTester(store, first);
    }
    ASSERT_TRUE(store.WriteString(kKey, "Warning", "kept from last time"));
    D3DTester again;
    RunTester(store, again);
    EXPECT_FALSE(again.IsFreshResult());
    EXPECT_EQ(again.GetFailureReason(), "");
    EXPECT_EQ(again.GetWarning(), "kept from last time");
}

// DisplayGUID holds 16 bytes. Flipping every bit of the first makes it name another adapter, so
// the stored result is dropped and "stale" gives way to a freshly worked warning.
TEST_F(CardListTest, AnotherAdapterInvalidatesTheStoredResult) {
    Lumo::Platform::SettingsStore store((mHome / "settings").string());
    {
        D3DTester first;
        RunTester(store, first);
    }
    std::vector<uint8_t> guid;
    ASSERT_TRUE(store.ReadBinary(kKey, "DisplayGUID", guid));
    ASSERT_EQ(guid.size(), 16u);
    guid[0] ^= 0xFF;
    ASSERT_TRUE(store.WriteBinary(kKey, "DisplayGUID", guid));
    ASSERT_TRUE(store.WriteString(kKey, "Warning", "stale"));

    D3DTester again;
    RunTester(store, again);
    EXPECT_TRUE(again.IsFreshResult());
    EXPECT_EQ(again.GetWarning(), kUnsupported);
}

}  // namespace
