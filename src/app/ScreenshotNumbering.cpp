/*
 * Finds the next screenshot number by scanning the folder's file names for image<n>.png and taking
 * the highest n plus one, then builds the path from that number. Nothing is created, so two calls
 * made before a file is saved give the same path.
 */
#include "app/ScreenshotNumbering.h"

#include <filesystem>

namespace Lumo {

namespace {

// The n of "image<n>.png", or -1 for any other name.
int ImageNumber(const std::string& name) {
    const std::string prefix = "image";
    const std::string suffix = ".png";
    // There must be at least one character between prefix and suffix: "image.png" gives -1, and
    // "image007.png" gives 7.
    if (name.size() <= prefix.size() + suffix.size() ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return -1;
    }
    const std::string digits =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    int number = 0;
    for (char c : digits) {
        // Checked before multiplying: the largest value carried into a digit is 100000000, so the
        // result is at most 1000000009 and stays inside int; one more digit returns -1.
        if (c < '0' || c > '9' || number > 100000000) {
            return -1;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

}  // namespace

int NextScreenshotNumber(const std::string& folder) {
    int highest = 0;
    std::error_code error;
    // With the error_code overload, a missing or unreadable folder yields an empty range, so the
    // result is 1.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const int number = ImageNumber(entry.path().filename().string());
        if (number > highest) {
            highest = number;
        }
    }
    return highest + 1;
}

std::string NextScreenshotPath(const std::string& folder) {
    // The folder is joined as it stands, so it must already end with "/".
    return folder + "image" + std::to_string(NextScreenshotNumber(folder)) + ".png";
}

}  // namespace Lumo
