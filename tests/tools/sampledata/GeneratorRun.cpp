#include "GeneratorRun.h"

#include <cstdio>

namespace SampleTest {

int RunGenerator(const std::string& root, std::string& summary, const std::string& more) {
    const std::string command = std::string("'") + FENWOLD_SAMPLEDATA_TOOL + "' '" +
                                FENWOLD_SAMPLE_DATA_DIR + "' '" + root + "' " + more + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char line[512];
    summary.clear();
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        summary += line;
    }
    return pclose(pipe);
}

LumoTest::TempDir* GeneratedSetTest::sDir = nullptr;
std::string GeneratedSetTest::sRoot, GeneratedSetTest::sSummary;
int GeneratedSetTest::sStatus = -1;

void GeneratedSetTest::SetUpTestSuite() {
    sDir = new LumoTest::TempDir;
    sRoot = (*sDir / "bin").string();
    sStatus = RunGenerator(sRoot, sSummary);
}

void GeneratedSetTest::TearDownTestSuite() {
    delete sDir;
    sDir = nullptr;
}

}  // namespace SampleTest
