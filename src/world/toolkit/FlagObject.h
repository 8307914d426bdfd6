#pragma once

// A set of 32-bit flags that scene objects carry; the meaning of each bit
// belongs to the carrying class.
template <typename TFlags>
class FlagObject {
public:
    virtual ~FlagObject() = default;

    // Sets (on) or clears the bits of the mask and answers the new flags.
    virtual TFlags Set(TFlags mask, bool on) {
        mFlags = on ? (mFlags | mask) : (mFlags & ~mask);
        return mFlags;
    }
    TFlags GetFlags() const { return mFlags; }
    bool Has(TFlags mask) const { return (mFlags & mask) != 0; }

protected:
    TFlags mFlags = 0;
};
