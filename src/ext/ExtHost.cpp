#include "ext/ExtHost.h"

namespace Lumo::Ext {

ExtHost* gExtHost = nullptr;

}  // namespace Lumo::Ext
