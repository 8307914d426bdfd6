/*
 * Tests LeakTracker's report. Writing fails until reporting is switched on. Allocations that were
 * recorded and not forgotten are listed by file and line, with "byte" for a size of one. The total
 * 2048 + 1 = 2049 bytes is shown as 2KB.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "app/LeakTracker.h"

namespace {

TEST(LeakTracker, ReportListsLiveAllocationsAndTheTotal) {
    LumoTest::TempDir temp;
    std::string file = (temp / "mem_leaks.txt").string();
    int a = 0, b = 0, c = 0;
    EXPECT_FALSE(Lumo::LeakTracker::WriteReport(file));  // off unless switched on

    Lumo::LeakTracker::SetReportEnabled(true);
    Lumo::LeakTracker::RecordAllocation(&a, 2048, "garden.cpp", 12);
    Lumo::LeakTracker::RecordAllocation(&b, 1, "tree.cpp", 7);
    Lumo::LeakTracker::RecordAllocation(&c, 64, "freed.cpp", 1);
    Lumo::LeakTracker::ForgetAllocation(&c);
    // The report is written while a and b are still recorded. Both are forgotten and reporting is
    // switched off afterwards, so the tracker holds nothing of this test's.
    bool written = Lumo::LeakTracker::WriteReport(file);
    Lumo::LeakTracker::ForgetAllocation(&a);
    Lumo::LeakTracker::ForgetAllocation(&b);
    Lumo::LeakTracker::SetReportEnabled(false);

    ASSERT_TRUE(written);
    std::string report = LumoTest::ReadFile(file);
    EXPECT_EQ(report.rfind("Memory Leak Report for ", 0), 0u);
    EXPECT_NE(report.find("garden.cpp(12) : Leak 2048 bytes\n"), std::string::npos);
    EXPECT_NE(report.find("tree.cpp(7) : Leak 1 byte\n"), std::string::npos);
    EXPECT_EQ(report.find("freed.cpp"), std::string::npos);
    EXPECT_NE(report.find("Total Unfreed: 2049 bytes (2KB)\n\n"), std::string::npos);
}

}  // namespace
