#include "app/DesktopWindowSystem.h"
#include "app/LumoAppBase.h"
#include "game/GameApp.h"

int main(int argc, char** argv) {
    Lumo::SetProgramArguments(argc, argv);
    Lumo::GameApp* app = new Lumo::GameApp();
    Lumo::DesktopWindowSystem windows(*app);
    app->SetWindowSystem(&windows);
    app->StartUp();
    app->Run();
    app->SetWindowSystem(nullptr);
    delete app;
    return 0;
}
