/*
 * Checks the failure hook of the atomic file helpers. After InjectAtomicWriteFailures(2), the next
 * two atomic operations, a write and a copy, fail and leave the previous file untouched, with no
 * other directory entry left. The third operation, a write, succeeds again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "platform/files/AtomicFile.h"

namespace {

using namespace Lumo::Platform;

TEST(AtomicFile, AnInjectedFailureKeepsThePreviousFileForThatManyWrites) {
    LumoTest::TempDir temp;
    const std::string path = (temp / "Tester.pfl").string();
    ASSERT_TRUE(WriteFileAtomically(path, std::string("old")));
    InjectAtomicWriteFailures(2);
    EXPECT_FALSE(WriteFileAtomically(path, std::string("new")));
    EXPECT_FALSE(CopyFileAtomically(path, (temp / "copy").string()));
    EXPECT_EQ(LumoTest::ReadFile(path), "old");
    EXPECT_FALSE(std::filesystem::exists(temp / "copy"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_TRUE(WriteFileAtomically(path, std::string("new")));
    EXPECT_EQ(LumoTest::ReadFile(path), "new");
}

}  // namespace
