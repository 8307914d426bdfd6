#pragma once

// Shared by the reader cost benchmarks. Each reads one reader's costliest
// input family at two sizes, 1 MB and 8 MB: a reader whose work grows with
// its file's size shows about eight times the time and at most eight times
// the memory at the larger size, where work that grows with the square of
// the size shows sixty-four times.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace CostBench {

// Registers a family at both sizes (the input size in bytes is range 0).
void AtBothSizes(benchmark::internal::Benchmark* family);
// The size a run of the family asks for.
size_t InputBytes(const benchmark::State& state);

// Runs read once per iteration. Counts the input's size ("input_MB") and the
// most heap memory the first read held above what was held before it
// ("peak_MB"; every allocation counts, the libraries' too).
void Measure(benchmark::State& state, size_t inputBytes, const std::function<void()>& read);

// A folder of this run's inputs, made on first use and removed at exit.
const std::filesystem::path& ScratchFolder();
// Writes the bytes to the path below the scratch folder and answers its full path.
std::filesystem::path WriteInput(const std::string& relative, const std::string& bytes);

}  // namespace CostBench
