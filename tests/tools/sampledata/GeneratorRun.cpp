#include "GeneratorRun.h"

#include "ChildProcess.h"

namespace SampleTest {

int RunGenerator(const std::string& root, std::string& summary, const std::string& more) {
    const std::string command = std::string("'") + FENWOLD_SAMPLEDATA_TOOL + "' '" +
                                FENWOLD_SAMPLE_DATA_DIR + "' '" + root + "' " + more + " 2>&1";
    // Making the whole sample set takes far longer than a test's usual run.
    return LumoTest::RunCommand(command, &summary, std::chrono::minutes(5));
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
