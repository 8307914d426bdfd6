#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "platform/crash/ReporterLaunch.h"

namespace {

using End = Lumo::Platform::ProgramRun::End;

// The run happens in a bounded child of the test, which hands it back
// through a pipe.
Lumo::Platform::ProgramRun RunBounded(const std::string& executable,
                                      const std::vector<std::string>& arguments) {
    Lumo::Platform::ProgramRun run;
    int ends[2];
    if (pipe(ends) != 0) {
        ADD_FAILURE() << "no pipe";
        return run;
    }
    LumoTest::ChildProcess child;
    if (child.Fork() == 0) {
        close(ends[0]);
        run = executable.empty() ? Lumo::Platform::RunOwnProgramAndWait(arguments)
                                 : Lumo::Platform::RunProgramAndWait(executable, arguments);
        _exit(write(ends[1], &run, sizeof(run)) == sizeof(run) ? 0 : 1);
    }
    close(ends[1]);
    EXPECT_EQ(LumoTest::ExitCodeOf(child.Wait()), 0);
    EXPECT_EQ(read(ends[0], &run, sizeof(run)), static_cast<ssize_t>(sizeof(run)));
    close(ends[0]);
    return run;
}

TEST(ReporterLaunchTest, TheRunTellsNotStartedFromExitedFromSignalled) {
    struct Case {
        std::string executable;
        std::vector<std::string> arguments;
        End end;
        int code;
    };
    const Case cases[] = {
        {"/nonexistent/program", {}, End::NotStarted, 0},
        {"/bin/sh", {"-c", "exit 3"}, End::Exited, 3},
        // 127 is what a shell answers for a command it cannot find: it ran.
        {"/bin/sh", {"-c", "exit 127"}, End::Exited, 127},
        {"/bin/sh", {"-c", "kill -TERM $$"}, End::Signalled, SIGTERM},
        // The test program itself, listing no tests.
        {"", {"--gtest_list_tests", "--gtest_filter=NoSuchTest"}, End::Exited, 0},
    };
    for (const Case& c : cases) {
        const Lumo::Platform::ProgramRun run = RunBounded(c.executable, c.arguments);
        EXPECT_EQ(run.end, c.end) << c.executable;
        EXPECT_EQ(run.code, c.code) << c.executable;
    }
}

}  // namespace
