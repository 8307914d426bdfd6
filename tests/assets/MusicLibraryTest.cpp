// The music back ends' bindings: one per back end, shared by reference
// count, and a missing back end ends the program.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "HeadlessDialogs.h"
#include "assets/MusicLibrary.h"

namespace Lumo {
namespace {

int gBindingsMade = 0;

bool CountedBackend(std::string*) {
    ++gBindingsMade;
    return true;
}

bool MissingBackend(std::string* error) {
    *error = "no decoders";
    return false;
}

// The back end's give-back, for the exit handler below.
void (*gFreeAtExit)() = nullptr;

// Runs as the program ends, before the shared bindings are destroyed: another
// thread gives a reference back, as the audio thread may. When that waits on
// the lock of the ending thread, the exit ends with code 2 instead.
void GiveBackFromAnotherThreadAtExit() {
    std::promise<void> given;
    std::future<void> done = given.get_future();
    std::thread other([&given] {
        gFreeAtExit();
        given.set_value();
    });
    if (done.wait_for(LumoTest::StretchedBound(std::chrono::seconds(10))) !=
        std::future_status::ready) {
        std::_Exit(2);
    }
    other.join();
}

bool MissingBackendGivenBackAtExit(std::string* error) {
    std::atexit(&GiveBackFromAnotherThreadAtExit);
    return MissingBackend(error);
}

struct Binding {
    const char* name;
    void (*load)();
    void (*free)();
    const char* missingBox;  // caption and text, as a headless box prints them
};

const Binding kBindings[] = {
    {"stream player", &LoadBassDLL, &FreeBassDLL, "Error: Can't find bass\\.dll\\."},
    {"sample player", &LoadFModDLL, &FreeFModDLL, "Error: Can't find fmod\\.dll\\."},
};

TEST(MusicLibraryTest, ReferencesShareOneBindingMadeAgainAfterTheLastIsGivenBack) {
    for (const Binding& binding : kBindings) {
        SCOPED_TRACE(binding.name);
        const MusicBackendCheck previous = SetMusicBackendCheck(&CountedBackend);
        gBindingsMade = 0;
        binding.load();
        binding.load();
        binding.free();
        binding.load();
        EXPECT_EQ(gBindingsMade, 1);
        binding.free();
        binding.free();
        binding.free();  // no binding left: nothing to give back, nothing counted
        binding.load();
        binding.load();
        binding.free();
        binding.load();
        EXPECT_EQ(gBindingsMade, 2);
        binding.free();
        binding.free();
        SetMusicBackendCheck(previous);
    }
}

TEST(MusicLibraryTest, AMissingBackEndEndsTheProgramAfterItsBox) {
    FENWOLD_SKIP_WHERE_BOXES_SHOW();
    for (const Binding& binding : kBindings) {
        SCOPED_TRACE(binding.name);
        EXPECT_EXIT(
            {
                SetMusicBackendCheck(&MissingBackend);
                binding.load();
            },
            ::testing::ExitedWithCode(1), binding.missingBox);
    }
}

TEST(MusicLibraryTest, AMissingBackEndEndsTheProgramWithItsLockGivenBack) {
    FENWOLD_SKIP_WHERE_BOXES_SHOW();
    for (const Binding& binding : kBindings) {
        SCOPED_TRACE(binding.name);
        EXPECT_EXIT(
            {
                gFreeAtExit = binding.free;
                SetMusicBackendCheck(&MissingBackendGivenBackAtExit);
                binding.load();
            },
            ::testing::ExitedWithCode(1), binding.missingBox);
    }
}

}  // namespace
}  // namespace Lumo
