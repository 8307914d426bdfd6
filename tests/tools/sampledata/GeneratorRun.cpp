#include "GeneratorRun.h"

#include <cstdio>

#include "platform/files/UserFolders.h"

namespace SampleTest {

std::string Inputs() {
    return FENWOLD_SAMPLE_DATA_DIR;
}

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

const std::string GeneratedSetTest::sRoot = Lumo::Platform::ProgramFolder();

}  // namespace SampleTest
