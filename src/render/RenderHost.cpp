#include "render/RenderHost.h"

namespace Lumo {

RenderHost* gRenderHost = nullptr;

}  // namespace Lumo
