#pragma once

namespace Lumo {

class LumoAppBase;
class WindowSystem;

// The whole life of the program's application object: start-up, the run and
// the deletion, with the given window system in place from start to end, so
// that the questions the deletion asks (whether to keep hardware acceleration)
// are boxes on the desktop. Answers the exit code.
int RunAndDeleteApplication(LumoAppBase* app, WindowSystem& windows);

}  // namespace Lumo
