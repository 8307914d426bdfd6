#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "assets/PicturePrefetch.h"
#include "render/imagelib/PictureLoader.h"
#include "render/imagelib/PictureWriter.h"

namespace {

using Lumo::PicturePrefetch;

// A picture whose every pixel depends on its number, so that a picture
// handed to the wrong request shows.
std::unique_ptr<ImageLib::Image> NumberedPicture(int number) {
    auto picture = std::make_unique<ImageLib::Image>();
    const int width = 7 + number % 5;
    const int height = 3 + number % 4;
    EXPECT_TRUE(picture->Allocate(width, height));
    for (int i = 0; i < width * height; ++i) {
        picture->GetPixels()[i] = 0x80000000u | static_cast<uint32_t>(number * 977 + i * 31);
    }
    return picture;
}

bool SamePixels(const ImageLib::Image& a, const ImageLib::Image& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetPixels(), b.GetPixels(),
                       sizeof(uint32_t) * static_cast<size_t>(a.GetWidth()) * b.GetHeight()) == 0;
}

class PicturePrefetchTest : public ::testing::Test {
protected:
    // Writes count pictures p0.png ... and answers their requests, with a
    // missing file at every fifth place.
    std::vector<PicturePrefetch::Request> WritePictures(int count) {
        std::vector<PicturePrefetch::Request> requests;
        for (int i = 0; i < count; ++i) {
            const std::string path = (dir / ("p" + std::to_string(i) + ".png")).string();
            if (i % 5 != 4) {
                EXPECT_TRUE(ImageLib::SavePng(path, *NumberedPicture(i)));
            }
            requests.push_back({path, 0xFFFFFF});
        }
        return requests;
    }

    LumoTest::TempDir dir;
};

// Whatever the number of workers, each request answers the picture that
// reading its file on this thread gives, and a missing file answers null.
TEST_F(PicturePrefetchTest, EveryRequestGetsItsOwnPictureWhateverTheWorkers) {
    const std::vector<PicturePrefetch::Request> requests = WritePictures(23);
    for (int workers : {1, 2, 4}) {
        PicturePrefetch prefetch(requests, workers);
        for (size_t i = 0; i < requests.size(); ++i) {
            std::unique_ptr<ImageLib::Image> expected = ImageLib::LoadPicture(requests[i].path);
            std::unique_ptr<ImageLib::Image> taken = prefetch.Take(i);
            if (expected == nullptr) {
                EXPECT_EQ(taken, nullptr) << i;
                continue;
            }
            ASSERT_NE(taken, nullptr) << workers << " workers, request " << i;
            EXPECT_TRUE(SamePixels(*taken, *expected)) << workers << " workers, request " << i;
        }
        // Taken once: a second take and an index past the end answer null.
        EXPECT_EQ(prefetch.Take(0), nullptr);
        EXPECT_EQ(prefetch.Take(requests.size()), nullptr);
    }
}

// A picture made from its alpha picture alone gets the request's colour, not
// the global one.
TEST_F(PicturePrefetchTest, AnAlphaOnlyPictureTakesTheRequestsColour) {
    auto alpha = std::make_unique<ImageLib::Image>();
    ASSERT_TRUE(alpha->Allocate(2, 1));
    alpha->GetPixels()[0] = 0xFF000040u;
    alpha->GetPixels()[1] = 0xFF0000C0u;
    ASSERT_TRUE(ImageLib::SavePng((dir / "_leaf.png").string(), *alpha));
    PicturePrefetch prefetch(
        {{(dir / "leaf.png").string(), 0x123456}, {(dir / "leaf.png").string(), 0xABCDEF}}, 2);
    std::unique_ptr<ImageLib::Image> first = prefetch.Take(0);
    std::unique_ptr<ImageLib::Image> second = prefetch.Take(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetPixels()[0], 0x40123456u);
    EXPECT_EQ(first->GetPixels()[1], 0xC0123456u);
    EXPECT_EQ(second->GetPixels()[1], 0xC0ABCDEFu);
}

// Pictures taken out of order, and a prefetch dropped with most of its
// pictures never taken, end cleanly.
TEST_F(PicturePrefetchTest, OutOfOrderTakesAndAnEarlyEndAreSafe) {
    const std::vector<PicturePrefetch::Request> requests = WritePictures(12);
    {
        PicturePrefetch prefetch(requests, 3);
        std::unique_ptr<ImageLib::Image> last = prefetch.Take(11);
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(SamePixels(*last, *NumberedPicture(11)));
        std::unique_ptr<ImageLib::Image> first = prefetch.Take(0);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(SamePixels(*first, *NumberedPicture(0)));
    }
    PicturePrefetch untouched(requests, 3);
}

}  // namespace
