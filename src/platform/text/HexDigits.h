#pragma once

namespace Lumo::Platform {

// The value of a hexadecimal digit of either case, -1 for any other character;
// every reader of hexadecimal text (settings, HTTP chunks, crash records)
// decodes its digits here.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace Lumo::Platform
