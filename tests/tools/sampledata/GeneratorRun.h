#pragma once

#include <string>

namespace SampleTest {

// Runs the sample-data generator on the real inputs into a program folder;
// answers its exit status and fills its output (the one-line summary or the
// error).
int RunGenerator(const std::string& root, std::string& summary);

}  // namespace SampleTest
