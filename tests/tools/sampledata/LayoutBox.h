#pragma once

#include <string>

namespace SampleTest {

// A named rectangle of a generated layout, for checks that things fit and
// keep clear of each other.
struct Box {
    std::string what;
    int x, y, width, height;
};

inline bool Overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

}  // namespace SampleTest
