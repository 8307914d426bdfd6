/*
 * Walks the manifest with the framework's pull parser and looks only at start elements. Each
 * Resources element opens a group named by its id, and every Image, Sound or Font element after it
 * is appended to the group opened last. Open and parse errors become test failures rather than
 * exceptions, so callers still get back whatever groups were read.
 */
#include "ManifestReader.h"

#include <gtest/gtest.h>

#include "data/XMLParser.h"

namespace SampleTest {

namespace {

// Casts each wide character to a char one by one, so only ASCII text comes through unchanged.
std::string Narrow(const std::wstring& w) {
    return std::string(w.begin(), w.end());
}

}  // namespace

std::map<std::string, std::vector<ManifestItem>> ReadManifest(const std::string& file,
                                                              std::vector<std::string>& order) {
    std::map<std::string, std::vector<ManifestItem>> groups;
    Lumo::XMLParser parser;
    EXPECT_TRUE(parser.OpenFile(file));
    Lumo::XMLElement e;
    std::string group;
    while (parser.NextElement(&e)) {
        if (e.kind != Lumo::XMLElement::Start) {
            continue;
        }
        const std::string tag = Narrow(e.value);
        if (tag == "Resources") {
            group = Narrow(e.attributes[L"id"]);
            order.push_back(group);
            // Creates the entry even when the group lists no items, so empty groups still show up
            // in the map.
            groups[group];
        } else if (tag == "Image" || tag == "Sound" || tag == "Font") {
            ManifestItem item{tag, Narrow(e.attributes[L"id"]), Narrow(e.attributes[L"path"])};
            if (e.attributes.count(L"cols") != 0) {
                // std::stoi throws on a cols value that is not a number; items without cols keep
                // the default of 1.
                item.cols = std::stoi(Narrow(e.attributes[L"cols"]));
            }
            groups[group].push_back(item);
        }
    }
    EXPECT_FALSE(parser.HasFailed()) << Narrow(parser.GetErrorText());
    return groups;
}

}  // namespace SampleTest
