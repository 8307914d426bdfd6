#include <gtest/gtest.h>

#include <cstdlib>

// Every test program runs headless unless its caller says otherwise, and finds the
// checked-in fixtures through FENWOLD_TEST_DATA.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("FENWOLD_TEST_DATA", FENWOLD_TEST_DATA_DIR, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
