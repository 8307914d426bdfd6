/*
 * Tests how ImageHandle counts uses of a SharedImageEntry through AssignShared, copy construction,
 * CopyFrom and self-assignment, and how it holds an unshared DDImage. When the last handle on an
 * entry lets go, the application object's mPurgeSharedImages turns true, so the tests that check
 * it build a LumoAppBase inside a fixture whose home is a temporary folder. An unshared image is
 * deleted only by a handle with mOwnsUnshared set, and copies get the pointer but not the
 * ownership. GetDDImage prefers the unshared image over the entry's, and the last test copies
 * handles on four threads at once to check that the count comes out exact.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "TempDir.h"
#include "app/LumoAppBase.h"
#include "render/SharedImageEntry.h"
#include "render/DDImage.h"
#include "render/ImageHandle.h"

namespace Lumo {
namespace {

// An application object whose settings and data folders live in a temporary home.
class ImageHandleAppTest : public ::testing::Test {
protected:
    // The fixture is built before the test body, so the LumoAppBase each test makes finds its
    // settings and data folders under the temporary home.
    ImageHandleAppTest() { mHome.UseAsHome(); }
    LumoTest::TempDir mHome;
};

// Counts its deletions, to see who deletes an unshared image.
class CountedImage : public DDImage {
public:
    explicit CountedImage(int* deletions) : DDImage(nullptr), mDeletions(deletions) {}
    // Bumps a counter the test owns, so the test can tell whether exactly one deletion happened
    // once the handles are gone.
    ~CountedImage() override { ++*mDeletions; }

private:
    int* mDeletions;
};

// Two handles give a count of 2, and destroying the copy drops it to 1 with no purge request; only
// the end of the first handle brings it to 0 and raises mPurgeSharedImages.
TEST_F(ImageHandleAppTest, CopiesCountUsesAndLastReleaseRequestsPurge) {
    LumoAppBase app;
    SharedImageEntry entry;
    {
        ImageHandle first;
        first.AssignShared(&entry);
        EXPECT_EQ(entry.mUseCount, 1);
        {
            ImageHandle second(first);
            EXPECT_EQ(entry.mUseCount, 2);
        }
        EXPECT_EQ(entry.mUseCount, 1);
        EXPECT_FALSE(app.mPurgeSharedImages);
    }
    EXPECT_EQ(entry.mUseCount, 0);
    EXPECT_TRUE(app.mPurgeSharedImages);
}

// Assigning the entry a handle already holds, CopyFrom a handle on the same entry, and
// self-assignment must each leave the count as it was, so it ends at 2 (handle plus copy) and
// never passes through 0 to request a purge.
TEST_F(ImageHandleAppTest, ReassigningTheSameRecordNeverTouchesZero) {
    LumoAppBase app;
    SharedImageEntry entry;
    ImageHandle handle;
    handle.AssignShared(&entry);
    handle.AssignShared(&entry);
    ImageHandle copy(handle);
    handle.CopyFrom(copy);
    handle = handle;
    EXPECT_EQ(entry.mUseCount, 2);
    EXPECT_FALSE(app.mPurgeSharedImages);
}

// CopyFrom replaces the target's unshared image with the source's shared record instead of keeping
// both; source and target then give the entry a count of 2.
TEST(ImageHandleTest, CopyFromTakesRecordButNotUnsharedImage) {
    SharedImageEntry entry;
    DDImage unshared(nullptr);
    ImageHandle source;
    source.AssignShared(&entry);
    ImageHandle target;
    target.AssignUnshared(&unshared);
    target.CopyFrom(source);
    EXPECT_EQ(target.GetDDImage(), nullptr);  // entry holds no image
    EXPECT_EQ(target.mUnsharedImage, nullptr);
    EXPECT_EQ(target.mSharedImage, &entry);
    EXPECT_EQ(entry.mUseCount, 2);
}

// Ownership is set by hand before the image is assigned; the copy sees the same image but must not
// own it, so nothing is deleted when the copy ends, and exactly one deletion happens when the
// owner ends.
TEST(ImageHandleTest, OnlyTheOwningHandleDeletesItsUnsharedImage) {
    int deletions = 0;
    auto* image = new CountedImage(&deletions);
    {
        ImageHandle owner;
        owner.mOwnsUnshared = true;
        owner.AssignUnshared(image);
        {
            ImageHandle copy(owner);
            EXPECT_EQ(copy.GetDDImage(), image);
            EXPECT_FALSE(copy.mOwnsUnshared);
        }
        EXPECT_EQ(deletions, 0);
    }
    EXPECT_EQ(deletions, 1);
}

TEST(ImageHandleTest, UnsharedImageIsPreferred) {
    DDImage sharedImage(nullptr);
    DDImage unshared(nullptr);
    SharedImageEntry entry;
    entry.mImage = &sharedImage;
    ImageHandle handle;
    handle.AssignShared(&entry);
    EXPECT_EQ(handle.GetDDImage(), &sharedImage);
    // With both images present, GetDDImage and GetImage return the unshared one, while
    // GetSharedDDImage still reaches the entry's image.
    handle.mUnsharedImage = &unshared;
    EXPECT_EQ(handle.GetDDImage(), &unshared);
    EXPECT_EQ(handle.GetImage(), &unshared);
    EXPECT_EQ(handle.GetSharedDDImage(), &sharedImage);
    handle.mUnsharedImage = nullptr;
}

// Release on a handle that never got an entry has nothing to count down, so the purge flag must
// stay false.
TEST_F(ImageHandleAppTest, EmptyHandleGivesNullAndReleasesNothing) {
    LumoAppBase app;
    ImageHandle handle;
    EXPECT_EQ(handle.GetDDImage(), nullptr);
    EXPECT_EQ(handle.GetImage(), nullptr);
    EXPECT_EQ(handle.GetSharedDDImage(), nullptr);
    handle.Release();
    EXPECT_FALSE(app.mPurgeSharedImages);
}

// Handles are copied and released on the main and the loading thread at once;
// the count must come out exact so an image in use is never purged.
TEST(ImageHandleTest, UseCountsStayExactAcrossThreads) {
    SharedImageEntry entry;
    ImageHandle keeper;
    keeper.AssignShared(&entry);
    // Each pass makes two handles on the entry and destroys them, so every increment has a
    // matching decrement; over 4 threads × 20000 passes, any lost update would leave the count
    // away from 1, the keeper's own use.
    auto churn = [&keeper] {
        for (int i = 0; i < 20000; ++i) {
            ImageHandle copy(keeper);
            ImageHandle other;
            other.CopyFrom(copy);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back(churn);
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(entry.mUseCount, 1);
}

}  // namespace
}  // namespace Lumo
