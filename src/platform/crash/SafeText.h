#pragma once

#include <cstddef>
#include <cstdint>

namespace Lumo::Platform {

// Text assembled in storage the caller owns, with no allocation and no C
// library formatting, so that a fatal-signal handler may build its report
// with it. Text that does not fit is cut off; the content always ends with a
// terminating zero.
class SafeText {
public:
    SafeText(char* storage, size_t capacity);

    void Clear();
    void Append(const char* text);
    void Append(const char* text, size_t length);
    void AppendChar(char c);
    // Upper-case hexadecimal digits, at least minDigits of them (zero-padded).
    void AppendHex(uint64_t value, int minDigits);
    // Lower-case hexadecimal digits, as "%x" writes them.
    void AppendLowerHex(uint64_t value);
    void AppendDecimal(int64_t value);
    // Right-aligned in a field of width characters, blanks in front.
    void AppendDecimalWidth(int64_t value, int width);

    const char* Data() const { return mStorage; }
    size_t Size() const { return mSize; }
    bool Truncated() const { return mTruncated; }

private:
    char* mStorage;
    size_t mCapacity;
    size_t mSize = 0;
    bool mTruncated = false;
};

// Length of a zero-terminated text; strlen is not on the signal-safe list.
size_t SafeLength(const char* text);
// Copies at most size - 1 characters and terminates.
void SafeCopy(char* destination, size_t size, const char* source);

}  // namespace Lumo::Platform
