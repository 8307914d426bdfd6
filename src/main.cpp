#include "app/LumoAppBase.h"
#include "game/GameApp.h"

int main(int argc, char** argv) {
    Lumo::SetProgramArguments(argc, argv);
    Lumo::GameApp* app = new Lumo::GameApp();
    app->StartUp();
    app->Run();
    delete app;
    return 0;
}
