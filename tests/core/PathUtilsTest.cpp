/*
 * Tests the path helpers, which accept both "\" and "/" as separators, along with Ratio reduction
 * and file system helpers that run inside a temporary folder. ResolveRelativePath joins a relative
 * path onto a base folder. Leading "." and ".." parts consume base folders, and rooted or drive
 * paths are left alone. The user data folder is process-wide state, so its test sets it back to
 * empty at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "core/PathUtils.h"
#include "core/Ratio.h"

namespace {

namespace fs = std::filesystem;

TEST(ResolveRelativePath, Cases) {
    struct Case {
        const char* relative;
        const char* base;
        const char* expected;
    };
    // "..\\img\\a.png" on "fonts\\big\\" drops "big" for the "..", giving "fonts\\img\\a.png".
    // When the base's only part is itself "..", as with "..\\..\\a" on "..\\", the ".." parts are
    // appended instead of dropped.
    const Case cases[] = {
        {"..\\img\\a.png", "fonts\\big\\", "fonts\\img\\a.png"},
        {"a.png", "data/fonts", "data/fonts/a.png"},
        {"c:\\x\\a.png", "fonts\\", "c:\\x\\a.png"},
        // The leading "." and ".." parts go into the folder; the first plain
        // component ends that, and the rest stays as written.
        {"sub\\..\\a.png", "f\\", "f\\sub\\..\\a.png"},
        {"./../d/./e/../p.png", "fonts/big", "fonts/d/./e/../p.png"},
        {"\\x\\a.png", "f\\", "\\x\\a.png"},
        {"../a", "../b/", "../a"},
        {"..\\..\\a", "..\\", "..\\..\\..\\a"},
        // An empty base: the relative path with its separators unified.
        {"x/y\\z.png", "", "x\\y\\z.png"},
        {"../x/./y\\z.png", "", "..\\x\\.\\y\\z.png"},
        {".\\a.png", "d:fonts", "d:fonts\\a.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lumo::ResolveRelativePath(c.relative, c.base), c.expected)
            << c.relative << " on " << c.base;
}

TEST(PathUtils, StemsDirectoriesAndSeparators) {
    // GetFileStem drops the folder and only the last extension. A leading dot counts as an
    // extension, so ".hidden" has an empty stem, and a dot in a folder name is ignored.
    EXPECT_EQ(Lumo::GetFileStem("dir\\file.tar.gz"), "file.tar");
    EXPECT_EQ(Lumo::GetFileStem("file"), "file");
    EXPECT_EQ(Lumo::GetFileStem("dir.d\\file"), "file");
    EXPECT_EQ(Lumo::GetFileStem(".hidden"), "");
    EXPECT_EQ(Lumo::DirectoryOfPath("a/b\\c.txt"), "a/b");
    EXPECT_EQ(Lumo::DirectoryOfPath("c.txt"), "");
    EXPECT_EQ(Lumo::StripTrailingSeparator("a/b/"), "a/b");
    EXPECT_EQ(Lumo::StripTrailingSeparator("a\\"), "a");
    EXPECT_EQ(Lumo::StripTrailingSeparator("a"), "a");
    // The flag picks "\" when true and "/" when false. An empty path stays empty, and an existing
    // separator of either kind is kept.
    EXPECT_EQ(Lumo::EnsureTrailingSeparator(true, ""), "");
    EXPECT_EQ(Lumo::EnsureTrailingSeparator(false, ""), "");
    EXPECT_EQ(Lumo::EnsureTrailingSeparator(true, "a"), "a\\");
    EXPECT_EQ(Lumo::EnsureTrailingSeparator(false, "a"), "a/");
    EXPECT_EQ(Lumo::EnsureTrailingSeparator(true, "a/"), "a/");
}

TEST(UserDataFolder, EmptyStaysEmptyAndOthersGetASeparator) {
    Lumo::SetUserDataFolder("");
    EXPECT_EQ(Lumo::UserDataFolder(), "");
    Lumo::SetUserDataFolder("/home/u/data");
    // The setter appends "\" even to a path written with "/" separators, unless the path already
    // ends in one.
    EXPECT_EQ(Lumo::UserDataFolder(), "/home/u/data\\");
    Lumo::SetUserDataFolder("/home/u/data/");
    EXPECT_EQ(Lumo::UserDataFolder(), "/home/u/data/");
    Lumo::SetUserDataFolder("");
}

TEST(Ratio, ReducesByTheGreatestCommonDivisor) {
    struct Case {
        int n, d, expectedN, expectedD;
    };
    // Each pair is divided by its greatest common divisor. A zero side reduces the other side to
    // 1, the sign stays on the numerator, and 0/0 is left as it is.
    const Case cases[] = {{800, 600, 4, 3},   {0, 5, 0, 1},   {7, 0, 1, 0},
                          {1280, 720, 16, 9}, {-4, 6, -2, 3}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        Lumo::Ratio ratio;
        ratio.Set(c.n, c.d);
        EXPECT_EQ(ratio.mNumerator, c.expectedN) << c.n << "/" << c.d;
        EXPECT_EQ(ratio.mDenominator, c.expectedD) << c.n << "/" << c.d;
    }
    Lumo::Ratio fresh;
    EXPECT_EQ(fresh, Lumo::Ratio(1, 1));
}

TEST(MakeDirectoryPath, CreatesEveryLevelWithEitherSeparator) {
    LumoTest::TempDir temp;
    // The path mixes "\" and "/", so both separators have to split levels.
    std::string path = (temp.Path() / "a").string() + "\\b/c";
    Lumo::MakeDirectoryPath(path);
    EXPECT_TRUE(fs::is_directory(temp.Path() / "a" / "b" / "c"));
    Lumo::MakeDirectoryPath(path);  // existing folders are fine
    EXPECT_TRUE(fs::is_directory(temp.Path() / "a" / "b" / "c"));
}

TEST(DeleteFolderTree, RemovesTheTreeButNotWhatLinksPointAt) {
    LumoTest::TempDir temp;
    fs::path outside = temp / "outside";
    LumoTest::WriteFile(outside / "precious.txt", "keep");
    fs::path tree = temp / "tree";
    LumoTest::WriteFile(tree / "a.txt", "x");
    LumoTest::WriteFile(tree / "sub" / "b.txt", "y");
    // The links inside the tree must be removed as links, not followed, so the file outside keeps
    // its content.
    fs::create_directory_symlink(outside, tree / "sub" / "link-to-outside");
    fs::create_symlink(outside / "precious.txt", tree / "file-link");

    EXPECT_TRUE(Lumo::DeleteFolderTree(tree.string() + "/"));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_EQ(LumoTest::ReadFile(outside / "precious.txt"), "keep");
}

// Empty, root, missing and symlinked paths all answer false and delete nothing.
TEST(DeleteFolderTree, RefusesShortPathsMissingFoldersAndLinkedFolders) {
    LumoTest::TempDir temp;
    EXPECT_FALSE(Lumo::DeleteFolderTree(""));
    EXPECT_FALSE(Lumo::DeleteFolderTree("/"));
    EXPECT_FALSE(Lumo::DeleteFolderTree((temp / "missing").string()));
    LumoTest::WriteFile(temp / "real" / "f.txt", "z");
    fs::create_directory_symlink(temp / "real", temp / "alias");
    EXPECT_FALSE(Lumo::DeleteFolderTree((temp / "alias").string()));
    EXPECT_TRUE(fs::exists(temp / "real" / "f.txt"));
}

TEST(FileModifiedTime, MissingFileIsZeroAndExistingMatchesTheSystem) {
    LumoTest::TempDir temp;
    EXPECT_EQ(Lumo::FileModifiedTime((temp / "none.txt").string()), 0u);
    LumoTest::WriteFile(temp / "f.txt", "x");
    fs::last_write_time(temp / "f.txt", fs::file_time_type::clock::now());
    uint64_t seconds = Lumo::FileModifiedTime((temp / "f.txt").string());
    EXPECT_GT(seconds, 1600000000u);  // written now, so well after 2020
}

}  // namespace
