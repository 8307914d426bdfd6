#include "GeneratorRun.h"

#include "ChildProcess.h"
#include "platform/files/UserFolders.h"

namespace SampleTest {

std::string Inputs() {
    return FENWOLD_SAMPLE_DATA_DIR;
}

int RunGenerator(const std::string& root, std::string& summary) {
    const std::string command = std::string("'") + FENWOLD_SAMPLEDATA_TOOL + "' '" +
                                FENWOLD_SAMPLE_DATA_DIR + "' '" + root + "' 2>&1";
    // Making the whole sample set takes far longer than a test's usual run.
    return LumoTest::RunCommand(command, &summary, std::chrono::minutes(5));
}

std::string ContactSheet() {
    return FENWOLD_CONTACT_SHEET;
}

const std::string GeneratedSetTest::sRoot = Lumo::Platform::ProgramFolder();

}  // namespace SampleTest
