// A fault while the faulting thread holds the mixer's lock (the audio thread
// mixing, the main thread steering a music channel) still ends with the whole
// report: hiding for the report silences the music without waiting on that
// lock.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "AppTestSupport.h"
#include "ChildProcess.h"
#include "TempDir.h"
#include "assets/MusicInterface.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/MusicChannel.h"
#include "platform/audio/codecs/StreamDecoder.h"

namespace {

using Lumo::Platform::AudioMixer;
using Lumo::Platform::MusicChannel;
using Lumo::Platform::StreamDecoder;

__attribute__((noinline)) void FaultInTheDecoder() {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 7;
}

enum class FaultAt { Read, Amplify, Seek };

// Silent stereo that faults at the step it is told.
class FaultingDecoder : public StreamDecoder {
public:
    explicit FaultingDecoder(FaultAt at) : mAt(at) {}
    int Channels() const override { return 2; }
    int SampleRate() const override { return 44100; }
    int Read(int16_t* interleaved, int frames) override {
        if (mAt == FaultAt::Read) {
            FaultInTheDecoder();
        }
        std::fill(interleaved, interleaved + frames * 2, int16_t{0});
        return frames;
    }
    bool Rewind() override { return true; }
    bool SeekFrame(int64_t) override {
        if (mAt == FaultAt::Seek) {
            FaultInTheDecoder();
        }
        return true;
    }
    void SetAmplify(double) override {
        if (mAt == FaultAt::Amplify) {
            FaultInTheDecoder();
        }
    }

private:
    FaultAt mAt;
};

// A music player of one channel, whose volume is the music volume.
class OneChannelPlayer : public Lumo::MusicInterface {
public:
    explicit OneChannelPlayer(MusicChannel& channel) : mChannel(channel) {}
    void SetVolume(double volume) override { mChannel.SetVolume(volume); }

private:
    MusicChannel& mChannel;
};

TEST(CrashInMixerTest, AFaultHoldingTheMixersLockStillWritesTheWholeReport) {
    struct Case {
        const char* name;
        FaultAt at;
        // Makes the fault happen, on whichever thread it belongs to.
        std::function<void(AudioMixer&, MusicChannel&)> fault;
    } cases[] = {
        {"the audio thread mixing", FaultAt::Read,
         [](AudioMixer& mixer, MusicChannel& channel) {
             channel.Play(true);
             std::thread audio([&mixer] {
                 int16_t frames[256 * 2];
                 mixer.Render(frames, 256);
             });
             audio.join();
         }},
        {"the main thread steering the channel", FaultAt::Amplify,
         [](AudioMixer&, MusicChannel& channel) { channel.SetAmplify(0.5); }},
        {"the main thread seeking", FaultAt::Seek,
         [](AudioMixer&, MusicChannel& channel) { channel.SetPositionFrames(4410); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LumoTest::TempDir dir;
        // The bound stretches under a sanitizer (ChildProcess does it).
        LumoTest::ChildProcess child(std::chrono::seconds(30));
        if (child.Fork() == 0) {
            if (chdir(dir.Path().c_str()) != 0) {
                _exit(3);
            }
            LumoTest::TestApp app;
            app.mProductName = "Fenwold";
            auto mixer = std::make_shared<AudioMixer>();
            MusicChannel channel(mixer, std::make_unique<FaultingDecoder>(c.at));
            app.mMusicInterface = new OneChannelPlayer(channel);
            app.SetMusicVolume(0.8);
            c.fault(*mixer, channel);
            _exit(0);
        }
        const int status = child.Wait();
        EXPECT_FALSE(child.TimedOut());
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGSEGV);
        // The session lines come after hiding for the report: the handler
        // got past the music.
        const std::string report = LumoTest::ReadFile(dir / "crash.txt");
        EXPECT_NE(report.find("FaultInTheDecoder"), std::string::npos) << report;
        EXPECT_NE(report.find("\r\nProduct: Fenwold\r\n"), std::string::npos) << report;
    }
}

}  // namespace
