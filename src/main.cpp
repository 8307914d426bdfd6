/*
 * Starts the game, unless the process was launched as the crash reporter, and hands the
 * application and its desktop window system to the run loop.
 */
#include "app/ApplicationRun.h"
#include "app/CrashReporter.h"
#include "app/DesktopWindowSystem.h"
#include "app/LumoAppBase.h"
#include "game/app/GameApp.h"

int main(int argc, char** argv) {
    Lumo::EnableCrashReporterProcess();
    // A reporter run exits with the reporter's own result and never builds the game.
    if (Lumo::IsCrashReporterRun(argc, argv)) {
        return Lumo::RunCrashReporter(argc, argv);
    }
    Lumo::SetProgramArguments(argc, argv);
    Lumo::GameApp* app = new Lumo::GameApp();
    Lumo::DesktopWindowSystem windows(*app);
    return Lumo::RunAndDeleteApplication(app, windows);
}
