/*
 * Builds the resource manifest as an XML string from the catalog's groups and entries.
 * ResourcePath turns an entry's kind and name into a file path, ManifestPath derives the
 * manifest's form of it, and WriteEntry writes one element per entry, adding cel-strip attributes
 * from the layouts map for images. WriteManifest walks the groups in order and writes each group's
 * home ids, then its listed ids.
 */
#include "ManifestWriter.h"

#include <cctype>
#include <sstream>

namespace SampleData {

namespace {

// Each byte goes through unsigned char because std::tolower on a negative char value is undefined.
std::string Lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// A name that does not start with the prefix comes back unchanged, including one shorter than the
// prefix, e.g. "SOUND_CLICK" gives "CLICK" and "CLICK" stays "CLICK".
std::string WithoutPrefix(const std::string& name, const std::string& prefix) {
    return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

void WriteEntry(std::ostringstream& xml, const CatalogEntry& e,
                const std::map<std::string, ImageLayout>& layouts) {
    if (e.kind == "image") {
        xml << "    <Image id=\"" << e.name << "\" path=\"" << ResourcePath(e) << "\"";
        const auto it = layouts.find(e.name);
        // Cols and animation are written only for strips of more than one cel, so a layout with
        // cols 1 yields a plain Image element and its anim is ignored.
        if (it != layouts.end() && it->second.cols > 1) {
            xml << " cols=\"" << it->second.cols << "\"";
            if (!it->second.anim.empty()) {
                xml << " anim=\"" << it->second.anim << "\" framedelay=\"" << it->second.frameDelay
                    << "\"";
            }
        }
        xml << "/>\n";
    } else if (e.kind == "sound") {
        xml << "    <Sound id=\"" << e.name << "\" path=\"" << ManifestPath(e) << "\"/>\n";
    } else {
        // Every kind other than image and sound is written as a Font.
        xml << "    <Font id=\"" << e.name << "\" path=\"" << ResourcePath(e) << "\"/>\n";
    }
}

}  // namespace

std::string ResourcePath(const CatalogEntry& e) {
    // For example SOUND_BUTTON_CLICK becomes data/sounds/button_click.wav and FONT_TITLE becomes
    // data/fonts/title.txt; image names keep their case.
    if (e.kind == "sound") {
        return "data/sounds/" + Lower(WithoutPrefix(e.name, "SOUND_")) + ".wav";
    }
    if (e.kind == "font") {
        return "data/fonts/" + Lower(WithoutPrefix(e.name, "FONT_")) + ".txt";
    }
    // An image whose home is "-" goes to the gui folder; other homes become lower-cased folder
    // names.
    const std::string folder = e.home == "-" ? "gui" : Lower(e.home);
    return "data/images/" + folder + "/" + e.name + ".png";
}

std::string ManifestPath(const CatalogEntry& e) {
    // The four characters dropped below are ".wav", which ResourcePath puts at the end of every
    // sound path.
    const std::string file = ResourcePath(e);
    // The sound loader appends each extension it knows itself.
    return e.kind == "sound" ? file.substr(0, file.size() - 4) : file;
}

std::string WriteManifest(const CatalogNames& names,
                          const std::map<std::string, ImageLayout>& layouts) {
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\"?>\n"
        << "<!-- Written by the sample-data generator (tools/sampledata) from\n"
        << "     sample-data/catalog/names.txt; edit the generator's inputs, not this file. -->\n"
        << "<ResourceManifest>\n";
    const auto& entries = names.Entries();
    for (const CatalogGroup& group : names.Groups()) {
        // The "-" group is never written as a Resources element.
        if (group.name == "-") {
            continue;
        }
        xml << "  <Resources id=\"" << group.name << "\">\n";
        // Ids index straight into Entries(), so each group's ids must be valid positions there.
        for (int id : group.homeIds) {
            WriteEntry(xml, entries[id], layouts);
        }
        for (int id : group.listedIds) {
            WriteEntry(xml, entries[id], layouts);
        }
        xml << "  </Resources>\n";
    }
    xml << "</ResourceManifest>\n";
    return xml.str();
}

}  // namespace SampleData
