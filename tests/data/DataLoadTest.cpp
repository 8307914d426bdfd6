// A load reads each file once: a file that failed to open is not probed
// again under any spelling, what is made from a file is made once, and what
// the load copies is paid for before it is made.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PakTestSupport.h"
#include "data/DataFileKey.h"
#include "data/DataLoad.h"
#include "data/TiXmlDocument.h"

namespace {

namespace fs = std::filesystem;

class DataLoadTest : public testing::Test {
protected:
    static bool Opens(const std::string& name, const char* mode = "rb") {
        LumoTest::PakFileHandle file(Lumo::PakFOpen(name.c_str(), mode));
        return file != nullptr;
    }

    LumoTest::TempDir mDir;
    LumoTest::ScopedCurrentDir mCwd{mDir.Path()};
    LumoTest::ScopedPakInterface mPak;
};

TEST_F(DataLoadTest, AFileThatFailedToOpenIsAbsentUnderEverySpellingForTheLoad) {
    {
        Lumo::DataLoadScope load;
        EXPECT_FALSE(Opens("pics/late.png"));
        // Written behind the load's back: the load goes on taking it for absent.
        LumoTest::WriteFile(mDir / "pics/late.png", "late");
        EXPECT_FALSE(Opens("pics/late.png"));
        EXPECT_FALSE(Opens("PICS\\.\\Late.png"));
        Lumo::TiXmlDocument document(true);
        EXPECT_FALSE(document.LoadFile("pics//late.png"));
        EXPECT_TRUE(load.Load().KnownAbsent(Lumo::DataFileKey("Pics/LATE.png")));
    }
    // The next load looks again.
    Lumo::DataLoadScope next;
    EXPECT_TRUE(Opens("Pics/Late.png"));
}

TEST_F(DataLoadTest, AFileWrittenThroughTheLayerIsNoLongerAbsent) {
    Lumo::DataLoadScope load;
    EXPECT_FALSE(Opens("made.bin"));
    {
        LumoTest::PakFileHandle written(Lumo::PakFOpen("./made.bin", "wb"));
        ASSERT_NE(written, nullptr);
    }
    EXPECT_TRUE(Opens("made.bin"));
}

TEST_F(DataLoadTest, AProductIsMadeOncePerFileAndKindAndAFailureIsRemembered) {
    LumoTest::WriteFile(mDir / "data/scene.xml", "<scene/>");
    Lumo::DataLoadScope scope;
    Lumo::DataLoad& load = scope.Load();
    int made = 0;
    auto makeSize = [&made]() {
        ++made;
        return std::make_shared<int>(42);
    };
    for (const char* spelling :
         {"data/scene.xml", "DATA\\Scene.XML", "DATA/../data//./Scene.xml"}) {
        auto size = load.Once<int>("size", load.KeyOf(spelling), makeSize);
        ASSERT_NE(size, nullptr);
        EXPECT_EQ(*size, 42);
    }
    EXPECT_EQ(made, 1);
    // Another kind of product of the same file is made on its own.
    auto text = load.Once<std::string>("text", load.KeyOf("data/scene.xml"), [&made]() {
        ++made;
        return std::make_shared<std::string>("<scene/>");
    });
    EXPECT_EQ(made, 2);
    ASSERT_NE(text, nullptr);

    int broken = 0;
    auto makeNothing = [&broken]() {
        ++broken;
        return std::shared_ptr<int>();
    };
    EXPECT_EQ(load.Once<int>("size", load.KeyOf("data/broken.png"), makeNothing), nullptr);
    EXPECT_EQ(load.Once<int>("size", load.KeyOf("Data/Broken.png"), makeNothing), nullptr);
    EXPECT_EQ(broken, 1);
}

TEST_F(DataLoadTest, AFileThatNamesItselfGetsNothingInsteadOfALoop) {
    Lumo::DataLoadScope scope;
    Lumo::DataLoad& load = scope.Load();
    int depth = 0;
    std::function<std::shared_ptr<int>()> makeScene = [&]() -> std::shared_ptr<int> {
        ++depth;
        // The scene names itself: the inner request sees no product.
        auto inner = load.Once<int>("scene", "a.xml", makeScene);
        return std::make_shared<int>(inner == nullptr ? 1 : 2);
    };
    auto scene = load.Once<int>("scene", "a.xml", makeScene);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(*scene, 1);
    EXPECT_EQ(depth, 1);
}

TEST_F(DataLoadTest, ThreadsThatJoinTheLoadShareOneMaking) {
    Lumo::DataLoadScope scope;
    std::atomic<int> made{0};
    std::vector<std::thread> workers;
    std::vector<std::shared_ptr<const std::string>> answers(8);
    for (size_t i = 0; i < answers.size(); ++i) {
        workers.emplace_back([&, i, load = scope.Shared()] {
            Lumo::DataLoadScope joined(load);
            answers[i] = Lumo::CurrentDataLoad()->Once<std::string>("picture", "p.png", [&made]() {
                ++made;
                return std::make_shared<std::string>("pixels");
            });
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(made.load(), 1);
    for (const auto& answer : answers) {
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer.get(), answers[0].get());
    }
}

TEST_F(DataLoadTest, ScopesJoinTheCurrentLoadAndRestoreTheOneBefore) {
    EXPECT_EQ(Lumo::CurrentDataLoad(), nullptr);
    Lumo::DataLoadScope outer(Lumo::LoadBounds{10, 100});
    {
        Lumo::DataLoadScope inner;  // joins: the outer load's bounds hold
        EXPECT_EQ(&inner.Load(), &outer.Load());
        EXPECT_EQ(inner.Load().Bounds().nodes, 10u);
        {
            Lumo::DataLoadScope own(std::make_shared<Lumo::DataLoad>());
            EXPECT_NE(Lumo::CurrentDataLoad(), &outer.Load());
        }
        EXPECT_EQ(Lumo::CurrentDataLoad(), &outer.Load());
    }
    EXPECT_EQ(Lumo::CurrentDataLoad(), &outer.Load());
    std::thread other([] { EXPECT_EQ(Lumo::CurrentDataLoad(), nullptr); });
    other.join();
}

TEST_F(DataLoadTest, CopiesArePaidBeforeTheyAreMadeAndRefusalLastsTheLoad) {
    Lumo::DataLoad load(Lumo::LoadBounds{100, 1000});
    EXPECT_TRUE(load.Pay(60, 500));
    EXPECT_TRUE(load.Pay(40, 500));  // exactly at both bounds
    EXPECT_FALSE(load.Pay(1, 0));
    EXPECT_EQ(load.NodesPaid(), 100u);
    EXPECT_EQ(load.BytesPaid(), 1000u);
    EXPECT_TRUE(load.OverBudget());
    EXPECT_FALSE(load.Pay(0, 0));

    Lumo::DataLoad bytes(Lumo::LoadBounds{100, 1000});
    EXPECT_FALSE(bytes.Pay(1, 1001));
    EXPECT_EQ(bytes.BytesPaid(), 0u);
    EXPECT_FALSE(bytes.Pay(1, 1));
    // A huge request cannot wrap the sum round.
    Lumo::DataLoad wrap(Lumo::LoadBounds{100, 1000});
    EXPECT_TRUE(wrap.Pay(1, 1));
    EXPECT_FALSE(wrap.Pay(UINT64_MAX, UINT64_MAX));
}

// Pictures, font strips and samples are paid from the load's one meter: all
// kinds together within the made bound, and a refusal of either a copy or a
// made thing refuses every later payment of the load.
TEST_F(DataLoadTest, MadeThingsArePaidFromTheLoadsOneMeter) {
    Lumo::DataLoad load(Lumo::LoadBounds{100, 1000, 3000});
    EXPECT_TRUE(load.PayMade(Lumo::Made::Pictures, 1000));
    EXPECT_TRUE(load.PayMade(Lumo::Made::FontStrips, 500));
    EXPECT_TRUE(load.PayMade(Lumo::Made::Samples, 1500));  // exactly at the bound
    EXPECT_EQ(load.MadeBytesPaid(Lumo::Made::Pictures), 1000u);
    EXPECT_EQ(load.MadeBytesPaid(Lumo::Made::FontStrips), 500u);
    EXPECT_EQ(load.MadeBytesPaid(Lumo::Made::Samples), 1500u);
    EXPECT_EQ(load.MadeBytesPaid(), 3000u);
    EXPECT_EQ(load.BytesPaid(), 0u);  // copies keep their own bound
    EXPECT_FALSE(load.OverBudget());
    EXPECT_FALSE(load.PayMade(Lumo::Made::Pictures, 1));
    EXPECT_TRUE(load.OverBudget());
    EXPECT_FALSE(load.Pay(1, 1));
    EXPECT_EQ(load.MadeBytesPaid(), 3000u);

    // A refused copy refuses what the load would make after it.
    Lumo::DataLoad copies(Lumo::LoadBounds{1, 1000, 3000});
    EXPECT_FALSE(copies.Pay(2, 0));
    EXPECT_FALSE(copies.PayMade(Lumo::Made::Samples, 1));
    EXPECT_EQ(copies.MadeBytesPaid(), 0u);

    // A huge request cannot wrap the sum round.
    Lumo::DataLoad wrap(Lumo::LoadBounds{100, 1000, 3000});
    EXPECT_TRUE(wrap.PayMade(Lumo::Made::Pictures, 1));
    EXPECT_FALSE(wrap.PayMade(Lumo::Made::Pictures, UINT64_MAX));

    // Bounds named without a made bound take the default one.
    EXPECT_EQ((Lumo::LoadBounds{10, 100}).madeBytes, Lumo::LoadBounds::Default().madeBytes);
}

}  // namespace
