#pragma once

#include <string>

namespace SampleTest {

// Runs the sample-data generator on the real inputs into a program folder,
// with any further arguments (already quoted); answers its exit status and
// fills its output (the one-line summary or the error).
int RunGenerator(const std::string& root, std::string& summary, const std::string& more = "");

}  // namespace SampleTest
