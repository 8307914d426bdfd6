#pragma once

#include <cstdint>

namespace Lumo {

// The bits of a widget flag word, as the update, draw and hit-search passes
// read them.
enum WidgetFlag : int32_t {
    WIDGETFLAGS_UPDATE = 0x01,
    // The widget invalidates itself on every update pass.
    WIDGETFLAGS_MARK_DIRTY = 0x02,
    WIDGETFLAGS_DRAW = 0x04,
    WIDGETFLAGS_CLIP = 0x08,
    // The widget and its subtree take part in the pointer hit search.
    WIDGETFLAGS_ALLOW_MOUSE = 0x10,
    // Removed below a modal widget, which takes the focus from the widgets there.
    WIDGETFLAGS_ALLOW_FOCUS = 0x20,
};

// Two masks applied to a flag word as (flags | add) & ~remove; applying the
// same modifier twice gives the same word as applying it once.
struct FlagsModifier {
    int32_t mAddFlags = 0;
    int32_t mRemoveFlags = 0;

    FlagsModifier() = default;
    FlagsModifier(int32_t addFlags, int32_t removeFlags)
        : mAddFlags(addFlags), mRemoveFlags(removeFlags) {}

    int32_t Apply(int32_t flags) const { return (flags | mAddFlags) & ~mRemoveFlags; }
};

// What a pass carries down the tree: the word for widgets met after the base
// modal widget, the word for those met before it, and whether it was met.
struct PassFlags {
    int32_t mAboveFlags = 0;
    int32_t mBelowFlags = 0;
    bool mReached = false;

    int32_t Current() const { return mReached ? mAboveFlags : mBelowFlags; }
};

// Four insets: a widget's pointer insets, a dialog's content and frame insets.
struct Margins {
    int32_t mLeft = 0;
    int32_t mTop = 0;
    int32_t mRight = 0;
    int32_t mBottom = 0;

    Margins() = default;
    Margins(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : mLeft(left), mTop(top), mRight(right), mBottom(bottom) {}
    // The insets of a dialog's frame picture.
    static Margins DialogFrame() { return Margins(24, 24, 24, 24); }
};

}  // namespace Lumo
