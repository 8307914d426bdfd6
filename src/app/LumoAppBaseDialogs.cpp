// The framework dialogs kept by id, and the cursor the widgets select.
#include "app/LumoAppBase.h"

namespace Lumo {

void LumoAppBase::SelectCursor(int cursorId) {
    mCursorId = cursorId;
    ApplyCursor();
}

}  // namespace Lumo
