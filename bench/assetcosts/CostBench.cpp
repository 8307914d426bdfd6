/*
 * Registers each cost benchmark at 1 MB and 8 MB, times a read on every iteration, and tracks the
 * heap peak of the first read only. Inputs live in one scratch folder made on first use.
 * Benchmarks register with AtBothSizes, size their input with InputBytes, write files with
 * WriteInput, then call Measure.
 */
#include "CostBench.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "CountingAllocator.h"
#include "TempDir.h"

namespace CostBench {

void AtBothSizes(benchmark::internal::Benchmark* family) {
    // 1 << 20 is 1,048,576 bytes and 8 << 20 is 8,388,608.
    family->Arg(1 << 20)->Arg(8 << 20)->ArgName("bytes")->Unit(benchmark::kMillisecond);
}

size_t InputBytes(const benchmark::State& state) {
    return static_cast<size_t>(state.range(0));
}

void Measure(benchmark::State& state, size_t inputBytes, const std::function<void()>& read) {
    bool first = true;
    size_t peak = 0;
    for (auto _ : state) {
        // Counting wraps only the first read, so peak reflects a single read; later iterations are
        // timed alone.
        if (first) {
            LumoTest::CountingAllocator::Start();
        }
        read();
        if (first) {
            peak = LumoTest::CountingAllocator::StopAndTakePeak();
            first = false;
        }
    }
    // Dividing by 1 << 20 turns 8,388,608 bytes into input_MB 8.
    state.counters["input_MB"] = static_cast<double>(inputBytes) / (1 << 20);
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
}

const std::filesystem::path& ScratchFolder() {
    // Removed with its inputs when the program ends.
    static const LumoTest::TempDir folder;
    return folder.Path();
}

std::filesystem::path WriteInput(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = ScratchFolder() / relative;
    LumoTest::WriteFile(path, bytes);
    return path;
}

}  // namespace CostBench
