/*
 * Turns the shop list shops/shops.txt into the XML of the map and game shops, and copies the seed
 * score table beside it. ReadLines parses each row into a ShopLine of nine fixed columns plus
 * name=value options. ShopXml walks those rows once per shop and opens a new page whenever the
 * type changes. ItemXml writes each row as an item with optional child elements. ReadSlotItemNames
 * reuses the same parser, and every failure stops at the first bad row with a message naming it.
 */
#include "GardenShops.h"
#include "XmlText.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace SampleData {

namespace {

// One row of shops.txt; every column is kept as text and copied into the XML unchecked.
struct ShopLine {
    std::string shop;
    std::string type;
    std::string img, cost, purp, bx, by, nameKey, textKey;
    // The columns after the ninth, each split at its first '=', so a value may itself contain '='.
    std::vector<std::pair<std::string, std::string>> options;
};

// Splits "a,b,c" into exactly count parts; false otherwise.
bool SplitValues(const std::string& text, size_t count, std::vector<std::string>& parts) {
    // The same vector is reused for every option, so it is emptied before each split.
    parts.clear();
    std::stringstream in(text);
    std::string part;
    // getline drops a trailing empty field: "1,2," gives two parts and an empty text gives none,
    // so neither passes a count of 3.
    while (std::getline(in, part, ',')) {
        parts.push_back(part);
    }
    return parts.size() == count;
}

bool ReadLines(const std::string& path, std::vector<ShopLine>& lines, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string text;
    // Skipped lines still advance row, so error messages point at the file's real line.
    for (int row = 1; std::getline(in, text); ++row) {
        if (text.empty() || text[0] == '#') {
            continue;
        }
        std::istringstream fields(text);
        ShopLine line;
        // Fewer than nine columns, or a first column other than map or game, rejects the whole
        // file.
        if (!(fields >> line.shop >> line.type >> line.img >> line.cost >> line.purp >> line.bx >>
              line.by >> line.nameKey >> line.textKey) ||
            (line.shop != "map" && line.shop != "game")) {
            error = path + ":" + std::to_string(row) + ": expected nine columns";
            return false;
        }
        std::string option;
        while (fields >> option) {
            const size_t equals = option.find('=');
            if (equals == std::string::npos) {
                error = path + ":" + std::to_string(row) + ": option without '='";
                return false;
            }
            line.options.emplace_back(option.substr(0, equals), option.substr(equals + 1));
        }
        lines.push_back(line);
    }
    return true;
}

bool ItemXml(const ShopLine& line, std::string& xml, std::string& error) {
    std::string attributes = Attr("img", line.img) + Attr("cost", line.cost) +
                             Attr("name", line.nameKey) + Attr("text", line.textKey) +
                             Attr("purp", line.purp) + Attr("bx", line.bx) + Attr("by", line.by);
    std::string children;
    std::vector<std::string> values;
    for (const auto& [name, value] : line.options) {
        if (name == "lvl") {
            attributes += Attr("lvl", value);
        } else if (name == "climate" && SplitValues(value, 3, values)) {
            children += "          <AffectClimate" + Attr("wet_velocity", values[0]) +
                        Attr("temp_velocity", values[1]) + Attr("affect_duration", values[2]) +
                        " />\n";
        } else if (name == "timer" && SplitValues(value, 3, values)) {
            children += "          <TimerAttributes" + Attr("time_max", values[0]) +
                        Attr("effect_time", values[1]) + Attr("fruit_grow_multiplier", values[2]) +
                        " />\n";
        } else {
            error = line.img + ": unknown option " + name + "=" + value;
            return false;
        }
    }
    // Items with climate or timer children get an open and a close tag; the others are
    // self-closing.
    xml += "        <item" + attributes +
           (children.empty() ? " />\n" : ">\n" + children + "        </item>\n");
    return true;
}

bool ShopXml(const std::vector<ShopLine>& lines, const std::string& shop, std::string& xml,
             std::string& error) {
    xml += "  <" + shop + "_shop>\n    <pages>\n";
    // Points into lines, which stays unchanged while this loop runs.
    const ShopLine* previous = nullptr;
    for (const ShopLine& line : lines) {
        if (line.shop != shop) {
            continue;
        }
        // Pages follow runs of consecutive rows: types a, a, b, a give three pages, with the last
        // a on a page of its own.
        if (previous == nullptr || previous->type != line.type) {
            if (previous != nullptr) {
                xml += "      </page>\n";
            }
            xml += "      <page" + Attr("type", line.type) + ">\n";
        }
        if (!ItemXml(line, xml, error)) {
            return false;
        }
        previous = &line;
    }
    // A shop with no rows gets an empty pages element.
    if (previous != nullptr) {
        xml += "      </page>\n";
    }
    xml += "    </pages>\n  </" + shop + "_shop>\n";
    return true;
}

}  // namespace

bool ReadSlotItemNames(const std::string& inputFolder, std::vector<std::string>& names,
                       std::string& error) {
    std::vector<ShopLine> lines;
    if (!ReadLines(inputFolder + "/shops/shops.txt", lines, error)) {
        return false;
    }
    for (const ShopLine& line : lines) {
        // purp is compared as text, so only the exact string 0 is left out; names are appended
        // without clearing the vector.
        if (line.shop == "map" && line.purp != "0") {
            names.push_back(line.img);
        }
    }
    return true;
}

bool MakeGardenShops(const std::string& inputFolder, OutputFolder& output, std::string& error) {
    std::vector<ShopLine> lines;
    if (!ReadLines(inputFolder + "/shops/shops.txt", lines, error)) {
        return false;
    }
    std::string xml = "<?xml version=\"1.0\" ?>\n<root>\n";
    if (!ShopXml(lines, "map", xml, error) || !ShopXml(lines, "game", xml, error)) {
        return false;
    }
    xml += "</root>\n";
    // Opened in binary mode and copied through rdbuf, so the table's bytes reach the output
    // unchanged.
    std::ifstream seed(inputFolder + "/shops/top.hs", std::ios::binary);
    if (!seed) {
        error = "cannot read " + inputFolder + "/shops/top.hs";
        return false;
    }
    std::ostringstream table;
    table << seed.rdbuf();
    // Both inputs are read before any write, so a missing top.hs leaves neither file written.
    if (!output.Write("properties/all.xml", xml) || !output.Write("top.hs", table.str())) {
        error = output.Error();
        return false;
    }
    return true;
}

}  // namespace SampleData
