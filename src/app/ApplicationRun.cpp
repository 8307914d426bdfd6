/*
 * Reads the exit code before deleting the application, since the object is gone afterwards.
 */
#include "app/ApplicationRun.h"

#include "app/LumoAppBase.h"

namespace Lumo {

int RunAndDeleteApplication(LumoAppBase* app, WindowSystem& windows) {
    app->SetWindowSystem(&windows);
    app->StartUp();
    app->Run();
    const int exitCode = app->GetExitCode();
    delete app;
    return exitCode;
}

}  // namespace Lumo
