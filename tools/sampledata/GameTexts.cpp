/*
 * The code reads a sectioned key and text file and checks that every text is printable ASCII and
 * that every key is unique in the whole file. From the sections it builds XML, one element named
 * after each section holding a string element per key. The id goes in as given and the text
 * attribute is escaped, and the result is written to properties/text.xml. Nothing is written if
 * reading fails.
 */
#include "GameTexts.h"

#include <fstream>
#include <set>
#include <vector>

namespace SampleData {

namespace {

struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> strings;
};

// The characters that cannot stand as they are in a double-quoted attribute.
std::string EscapeAttribute(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            // For example Tom & "Jerry" becomes Tom &amp; &quot;Jerry&quot;; single quotes stay,
            // since the attribute is double-quoted.
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A text in double quotes keeps the blanks inside them, which a game text
// needs where it is joined to a number.
std::string Unquote(const std::string& text) {
    // Quotes are stripped only when both ends have one and there are at least two characters, so
    // "Score: " becomes Score: with its trailing blank.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

bool ReadSections(const std::string& path, std::vector<Section>& sections, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::set<std::string> keys;
    std::string line;
    // The line number starts at 1 and names the line in every message.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = path + " line " + std::to_string(number);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // "[name]" opens a section; every later string belongs to the newest one.
        if (line.front() == '[' && line.back() == ']') {
            sections.push_back({line.substr(1, line.size() - 2), {}});
            continue;
        }
        // The key is everything before the first blank and the text is everything after it. A line
        // with no blank, or a string before any section, is an error.
        const size_t blank = line.find(' ');
        if (sections.empty() || blank == std::string::npos) {
            error = where + ": expected a section and \"<key> <text>\"";
            return false;
        }
        const std::string key = line.substr(0, blank);
        const std::string text = Unquote(line.substr(blank + 1));
        for (const char c : text) {
            // The game widens texts byte by byte, so only ASCII reads right.
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) {
                error = where + ": the text of " + key + " is not plain ASCII";
                return false;
            }
        }
        // The set covers the whole file, so a key used in two different sections is also rejected.
        if (!keys.insert(key).second) {
            error = where + ": " + key + " is given twice";
            return false;
        }
        sections.back().strings.emplace_back(key, text);
    }
    return true;
}

}  // namespace

bool MakeGameTexts(const std::string& inputFolder, OutputFolder& output, std::string& error) {
    std::vector<Section> sections;
    // The texts are read from <inputFolder>/texts/text.txt, and the first problem stops the run
    // with its message in error.
    if (!ReadSections(inputFolder + "/texts/text.txt", sections, error)) {
        return false;
    }
    std::string xml = "<?xml version=\"1.0\" ?>\n";
    for (const Section& section : sections) {
        xml += "<" + section.name + ">\n";
        for (const auto& [key, text] : section.strings) {
            // Section names and keys are written as they stand; only the text is escaped.
            xml += "    <string id=\"" + key + "\" text=\"" + EscapeAttribute(text) + "\" />\n";
        }
        xml += "</" + section.name + ">\n";
    }
    if (!output.Write("properties/text.xml", xml)) {
        error = output.Error();
        return false;
    }
    return true;
}

}  // namespace SampleData
