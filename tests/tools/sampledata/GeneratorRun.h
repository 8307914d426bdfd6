#pragma once

#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"

namespace SampleTest {

// Runs the sample-data generator on the real inputs into a program folder,
// with any further arguments (already quoted); answers its exit status and
// fills its output (the one-line summary or the error).
int RunGenerator(const std::string& root, std::string& summary, const std::string& more = "");

// A suite's generated sample set: made once before the suite's first test,
// removed after its last; each test fails at once when the run failed.
class GeneratedSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override { ASSERT_EQ(sStatus, 0) << sSummary; }

    static std::string Path(const std::string& relative) { return sRoot + "/" + relative; }

    static LumoTest::TempDir* sDir;
    static std::string sRoot, sSummary;
    static int sStatus;
};

}  // namespace SampleTest
