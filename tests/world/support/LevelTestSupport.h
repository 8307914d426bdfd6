#pragma once

#include <cstdlib>
#include <string>

#include "data/TiXmlDocument.h"

namespace LevelTest {

// A file of tests/fixtures/world/levels (or of $FENWOLD_TEST_DATA/world/levels).
inline std::string LevelFixture(const char* name) {
    const char* root = std::getenv("FENWOLD_TEST_DATA");
    return std::string(root ? root : "tests/fixtures") + "/world/levels/" + name;
}

// An XML text parsed in memory; Root() is its first element.
class XmlText {
public:
    explicit XmlText(const std::string& text) : mDocument(false) {
        mDocument.LoadFromMemory(text.data(), text.size());
    }
    const TiXmlElement& Root() const { return *mDocument.FirstChildElement(); }

private:
    Lumo::TiXmlDocument mDocument;
};

}  // namespace LevelTest
