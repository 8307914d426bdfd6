#pragma once

#include <gtest/gtest.h>

#include <string>

namespace SampleTest {

// The generator's inputs: sample-data/ of the source tree.
std::string Inputs();

// Runs the sample-data generator on the real inputs into a program folder;
// answers its exit status and fills its output (the one-line summary or the
// error).
int RunGenerator(const std::string& root, std::string& summary);

// The prefix of the contact sheets the build's run of the generator wrote.
std::string ContactSheet();

// A suite's sample set: the one the build generated beside the test programs
// from the same inputs with the same generator. Only read, never written.
class GeneratedSetTest : public ::testing::Test {
protected:
    static std::string Path(const std::string& relative) { return sRoot + relative; }

    // The folder of the running test program, ending in a slash.
    static const std::string sRoot;
};

}  // namespace SampleTest
