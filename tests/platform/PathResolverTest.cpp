/*
 * Checks how ResolveDataPath and FindDataFile map a name with any mix of case and backslashes onto
 * a file that exists under a temporary folder. When every part is found, ResolveDataPath answers
 * the on-disk spelling joined with forward slashes. Otherwise it answers the name as given, with
 * only its backslashes turned to slashes. FindDataFile answers whether the name is a file, and
 * where it is. Folder listings may be remembered between calls, so the last test changes a folder
 * between lookups.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/files/PathResolver.h"

namespace {

TEST(ResolveDataPath, FindsNamesWhatEverTheirCase) {
    LumoTest::TempDir temp;
    LumoTest::WriteFile(temp / "properties" / "resources.xml", "<r/>");
    std::string base = temp.Path().string();
    // Each part of the name is matched against the disk without regard to case, so "Properties"
    // and "Resources.XML" come back in the spelling they have on disk.
    EXPECT_EQ(Lumo::Platform::ResolveDataPath(base + "\\Properties\\Resources.XML"),
              base + "/properties/resources.xml");
}

TEST(ResolveDataPath, RelativeNamesResolveFromTheWorkingFolder) {
    LumoTest::TempDir temp;
    LumoTest::WriteFile(temp / "data" / "Fonts" / "big.txt", "x");
    // The working folder is process-wide, so it is put back before temp is destroyed; otherwise
    // the process would be left inside a removed folder.
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(temp.Path());
    // A relative name stays relative in the answer; only the case of each part and the slashes
    // change.
    EXPECT_EQ(Lumo::Platform::ResolveDataPath("DATA\\fonts\\BIG.txt"), "data/Fonts/big.txt");
    EXPECT_EQ(Lumo::Platform::ResolveDataPath("data\\Fonts\\big.txt"), "data/Fonts/big.txt");
    std::filesystem::current_path(previous);
}

// Files, found as ResolveDataPath finds names; folders and missing names are
// no files.
TEST(FindDataFile, FindsFilesWhatEverTheirCaseAndNothingElse) {
    LumoTest::TempDir temp;
    LumoTest::WriteFile(temp / "data" / "Fonts" / "big.txt", "x");
    const std::string base = temp.Path().string();
    const struct {
        std::string name;
        bool found;
        std::string path;
    } cases[] = {
        {base + "/data/Fonts/big.txt", true, base + "/data/Fonts/big.txt"},
        {base + "\\DATA\\fonts\\BIG.TXT", true, base + "/data/Fonts/big.txt"},
        {base + "/data/fonts", false, ""},
        {base + "/data/Fonts", false, ""},
        {base + "/data/fonts/small.txt", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        Lumo::Platform::FoundFile found;
        EXPECT_EQ(Lumo::Platform::FindDataFile(c.name, found), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(found.path, c.path) << c.name;
        }
        // Every case is checked again through the overload given DirectDisk(), and it must give
        // the same answer as the default overload.
        Lumo::Platform::FoundFile walked;
        EXPECT_EQ(Lumo::Platform::FindDataFile(c.name, Lumo::Platform::DirectDisk(), walked),
                  c.found)
            << c.name;
        if (c.found) {
            EXPECT_EQ(walked.path, c.path) << c.name;
        }
    }
}

TEST(ResolveDataPath, MissingNamesComeBackConverted) {
    LumoTest::TempDir temp;
    LumoTest::WriteFile(temp / "images" / "a.png", "x");
    std::string base = temp.Path().string();
    // When any part is missing, no part is corrected: "Images" keeps the case asked for although
    // "images" exists on disk.
    EXPECT_EQ(Lumo::Platform::ResolveDataPath(base + "\\Images\\Missing.png"),
              base + "/Images/Missing.png");
    EXPECT_EQ(Lumo::Platform::ResolveDataPath("no\\such\\file"), "no/such/file");
    EXPECT_EQ(Lumo::Platform::ResolveDataPath(""), "");
}

TEST(ResolveDataPath, ExactMatchWinsOverOtherCases) {
    LumoTest::TempDir temp;
    LumoTest::WriteFile(temp / "a.txt", "lower");
    LumoTest::WriteFile(temp / "A.txt", "upper");
    std::string base = temp.Path().string();
    // Both spellings exist here, so each must find itself rather than the other one.
    EXPECT_EQ(Lumo::Platform::ResolveDataPath(base + "/A.txt"), base + "/A.txt");
    EXPECT_EQ(Lumo::Platform::ResolveDataPath(base + "/a.txt"), base + "/a.txt");
}

// Folder listings are remembered between lookups; a name added, renamed or
// removed since is seen at the next lookup.
TEST(ResolveDataPath, ChangesToAFolderAreSeen) {
    LumoTest::TempDir temp;
    LumoTest::WriteFile(temp / "images" / "a.png", "x");
    std::string base = temp.Path().string();
    EXPECT_EQ(Lumo::Platform::ResolveDataPath(base + "/images/NEW.png"), base + "/images/NEW.png");
    LumoTest::WriteFile(temp / "images" / "new.png", "x");
    // The remembered listing of images must not hide new.png once it is written, nor keep it after
    // the rename.
    EXPECT_EQ(Lumo::Platform::ResolveDataPath(base + "/images/NEW.png"), base + "/images/new.png");
    std::filesystem::rename(temp / "images" / "new.png", temp / "images" / "other.png");
    EXPECT_EQ(Lumo::Platform::ResolveDataPath(base + "/images/NEW.png"), base + "/images/NEW.png");
    EXPECT_EQ(Lumo::Platform::ResolveDataPath(base + "/images/Other.PNG"),
              base + "/images/other.png");
}

}  // namespace
