#pragma once

#include <gtest/gtest.h>

#include "platform/dialogs/MessageBox.h"

// A test of what a box or dialog does headless (it answers its default and
// writes its text to standard error) is skipped where a desktop shows the box
// instead: there it would wait for a player who never comes.
#define FENWOLD_SKIP_WHERE_BOXES_SHOW()                                         \
    do {                                                                        \
        if (!Lumo::Platform::DialogsAreHeadless()) {                            \
            GTEST_SKIP() << "a desktop shows the box and waits for its player"; \
        }                                                                       \
    } while (false)
