#include "widgets/WidgetHost.h"

namespace Lumo {

WidgetHost* gWidgetHost = nullptr;

}  // namespace Lumo
