/*
 * Builds text in a fixed buffer. Every append ends in AppendChar, which keeps one byte for the
 * terminating zero and records truncation instead of writing past the end. Numbers are formatted
 * through a local digit array, so nothing allocates.
 */
#include "platform/crash/SafeText.h"

namespace Lumo::Platform {

SafeText::SafeText(char* storage, size_t capacity) : mStorage(storage), mCapacity(capacity) {
    Clear();
}

void SafeText::Clear() {
    mSize = 0;
    mTruncated = false;
    if (mCapacity > 0) {
        mStorage[0] = '\0';
    }
}

void SafeText::Append(const char* text) {
    if (text != nullptr) {
        Append(text, SafeLength(text));
    }
}

void SafeText::Append(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        AppendChar(text[i]);
    }
}

void SafeText::AppendChar(char c) {
    // With capacity 8, at most 7 characters fit; each later character is dropped, and Truncated
    // stays true until Clear.
    if (mSize + 1 >= mCapacity) {
        mTruncated = true;
        return;
    }
    mStorage[mSize++] = c;
    mStorage[mSize] = '\0';
}

namespace {

void AppendDigits(SafeText& text, uint64_t value, unsigned base, const char* digitSet,
                  int minDigits) {
    // Digits come out least significant first, so they are gathered in reverse and appended back
    // to front after the zero padding: AppendHex(0x2A, 4) gives "002A".
    char digits[32];
    int count = 0;
    do {
        digits[count++] = digitSet[value % base];
        value /= base;
    } while (value != 0 && count < 32);
    for (int i = count; i < minDigits; ++i) {
        text.AppendChar('0');
    }
    while (count > 0) {
        text.AppendChar(digits[--count]);
    }
}

}  // namespace

void SafeText::AppendHex(uint64_t value, int minDigits) {
    AppendDigits(*this, value, 16, "0123456789ABCDEF", minDigits);
}

void SafeText::AppendLowerHex(uint64_t value) {
    AppendDigits(*this, value, 16, "0123456789abcdef", 1);
}

void SafeText::AppendDecimal(int64_t value) {
    if (value < 0) {
        AppendChar('-');
        // Negating in unsigned arithmetic also covers the most negative value, whose magnitude
        // does not fit in int64_t.
        AppendDigits(*this, 0 - static_cast<uint64_t>(value), 10, "0123456789", 1);
    } else {
        AppendDigits(*this, static_cast<uint64_t>(value), 10, "0123456789", 1);
    }
}

void SafeText::AppendDecimalWidth(int64_t value, int width) {
    char scratch[32];
    SafeText digits(scratch, sizeof(scratch));
    digits.AppendDecimal(value);
    // A number longer than width is appended whole: AppendDecimalWidth(-42, 5) gives "  -42", and
    // width 2 gives "-42".
    for (int i = static_cast<int>(digits.Size()); i < width; ++i) {
        AppendChar(' ');
    }
    Append(digits.Data(), digits.Size());
}

size_t SafeLength(const char* text) {
    size_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    return length;
}

void SafeCopy(char* destination, size_t size, const char* source) {
    if (size == 0) {
        return;
    }
    size_t i = 0;
    // A null source leaves an empty string.
    for (; source != nullptr && source[i] != '\0' && i + 1 < size; ++i) {
        destination[i] = source[i];
    }
    destination[i] = '\0';
}

}  // namespace Lumo::Platform
