#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "MeasuredRun.h"
#include "platform/audio/codecs/StreamDecoder.h"

namespace LumoTest {

// Expects each named module to be refused with the error within 2 s of
// processor time and 32 MB: a module whose headers declare huge tables is
// refused before the module library sets them up.
inline void ExpectModulesRefusedCheaply(
    const std::vector<std::pair<const char*, std::string>>& modules, const std::string& error) {
    for (const auto& [what, file] : modules) {
        SCOPED_TRACE(std::string(what) + ", " + std::to_string(file.size()) + " bytes");
        const MeasuredRun run = RunMeasured(
            [&file, &error] {
                std::string refusal;
                return Lumo::Platform::OpenTrackerModuleDecoder(
                           std::vector<uint8_t>(file.begin(), file.end()), &refusal) == nullptr &&
                       refusal == error;
            },
            std::chrono::seconds(2));
        if (!run.ended) {
            continue;  // a failure already, naming the bound
        }
        EXPECT_TRUE(run.result);
        EXPECT_LT(run.peakBytes, size_t{32} << 20);
    }
}

// Expects each named module to open and play its first 256 frames within 2 s
// of processor time and 32 MB, whatever its headers declare beyond the file.
inline void ExpectModulesPlayCheaply(
    const std::vector<std::pair<const char*, std::string>>& modules) {
    for (const auto& [what, file] : modules) {
        SCOPED_TRACE(what);
        const MeasuredRun run = RunMeasured(
            [&file] {
                auto decoder = Lumo::Platform::OpenTrackerModuleDecoder(
                    std::vector<uint8_t>(file.begin(), file.end()), nullptr);
                int16_t block[512];
                return decoder != nullptr && decoder->Read(block, 256) == 256;
            },
            std::chrono::seconds(2));
        ASSERT_TRUE(run.ended);
        EXPECT_TRUE(run.result);
        EXPECT_LT(run.peakBytes, size_t{32} << 20);
    }
}

}  // namespace LumoTest
