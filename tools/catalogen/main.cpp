// catalogen: writes the resource catalog's source from the catalog's home
// lists and checks the resource manifest against them.
//
//   catalogen NAMES_FILE MANIFEST OUTPUT_FOLDER
//
// NAMES_FILE lists every name by home group in id order ("home G", then one
// "<kind> <name>" line per id; "lists H n..." names of home group H that G also
// lists; "#" starts a comment; "home -" holds the GUI skin's names, which no
// group lists). Ids follow these home lists, not the order in which the
// manifest first mentions a name. The manifest must list exactly these groups
// in this order, each with its home names (in id order, of the same kind)
// and the names it also lists; anything else fails with a message naming the
// disagreement, and nothing is written.
//
// Writes OUTPUT_FOLDER/catalog/ResCatalogTables.h and .cpp.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assets/ResourceManager.h"
#include "platform/files/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

using Lumo::ResourceManager;

struct Name {
    std::string kind;  // image, sound or font
    std::string name;
};

struct HomeGroup {
    std::string group;  // "-" for the names no group lists
    std::vector<int> homeIds;
    // Names of other home groups this group also lists, by home group.
    std::vector<std::pair<std::string, std::vector<std::string>>> listed;
};

struct Catalog {
    std::vector<Name> names;  // by id
    std::vector<HomeGroup> groups;
    std::map<std::string, int> idByName;
};

int gErrors = 0;
// A manifest far off would give a line per name; the first ones tell enough.
constexpr int kMaxErrorsShown = 40;

void Error(const char* format, const std::string& a, const std::string& b = "",
           const std::string& c = "") {
    if (++gErrors > kMaxErrorsShown)
        return;
    std::fprintf(stderr, "catalogen: ");
    std::fprintf(stderr, format, a.c_str(), b.c_str(), c.c_str());
    std::fprintf(stderr, "\n");
}

bool ReadNames(const std::string& path, Catalog& catalog) {
    std::ifstream in(path);
    if (!in) {
        Error("cannot read %s", path);
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        const std::string where = path + ":" + std::to_string(lineNumber);
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word))
            continue;
        if (word == "home") {
            HomeGroup group;
            if (!(words >> group.group)) {
                Error("%s: \"home\" without a group", where);
                continue;
            }
            catalog.groups.push_back(group);
        } else if (word == "lists") {
            std::string home;
            std::vector<std::string> listed;
            words >> home;
            for (std::string name; words >> name;)
                listed.push_back(name);
            if (catalog.groups.empty() || home.empty() || listed.empty()) {
                Error("%s: \"lists\" needs a group before it, a home group and names", where);
                continue;
            }
            auto& lists = catalog.groups.back().listed;
            if (lists.empty() || lists.back().first != home)
                lists.emplace_back(home, std::vector<std::string>());
            lists.back().second.insert(lists.back().second.end(), listed.begin(), listed.end());
        } else if (word == "image" || word == "sound" || word == "font") {
            std::string name;
            if (!(words >> name) || catalog.groups.empty()) {
                Error("%s: a name line needs a name and a home group before it", where);
                continue;
            }
            const int id = static_cast<int>(catalog.names.size());
            if (!catalog.idByName.emplace(name, id).second)
                Error("%s: \"%s\" has a home already", where, name);
            catalog.names.push_back({word, name});
            catalog.groups.back().homeIds.push_back(id);
        } else {
            Error("%s: unknown line \"%s\"", where, word);
        }
    }
    for (const HomeGroup& group : catalog.groups)
        for (const auto& [home, names] : group.listed)
            for (const std::string& name : names) {
                auto found = catalog.idByName.find(name);
                if (found == catalog.idByName.end())
                    Error("group \"%s\" lists \"%s\", which has no home", group.group, name);
            }
    return gErrors == 0;
}

const char* KindOf(ResourceManager::ResType type) {
    switch (type) {
        case ResourceManager::ResType_Image:
            return "image";
        case ResourceManager::ResType_Sound:
            return "sound";
        case ResourceManager::ResType_Font:
            return "font";
    }
    return "?";
}

// The manifest must hold the home lists' groups, names and kinds.
void CheckManifest(const Catalog& catalog, const ResourceManager& manifest,
                   const std::string& manifestPath) {
    std::vector<std::string> expectedGroups;
    for (const HomeGroup& group : catalog.groups)
        if (group.group != "-")
            expectedGroups.push_back(group.group);
    if (manifest.GetGroupIds() != expectedGroups) {
        std::string expected, found;
        for (const std::string& g : expectedGroups)
            expected += " " + g;
        for (const std::string& g : manifest.GetGroupIds())
            found += " " + g;
        Error("%s: the groups are%s; the catalog's home lists have%s", manifestPath, found,
              expected);
    }

    std::map<std::string, std::string> homeOf;
    for (const HomeGroup& group : catalog.groups)
        for (int id : group.homeIds)
            homeOf[catalog.names[id].name] = group.group;

    for (const HomeGroup& group : catalog.groups) {
        if (group.group == "-")
            continue;
        std::set<std::string> expected;
        for (int id : group.homeIds)
            expected.insert(catalog.names[id].name);
        for (const auto& [home, names] : group.listed)
            expected.insert(names.begin(), names.end());

        std::set<std::string> listed;
        int lastHomeId = -1;
        for (const ResourceManager::BaseRes* res : manifest.GetGroupResources(group.group)) {
            const std::string& name = res->mId;
            listed.insert(name);
            auto id = catalog.idByName.find(name);
            if (id == catalog.idByName.end()) {
                Error("%s: group \"%s\" lists \"%s\", which the catalog does not hold",
                      manifestPath, group.group, name);
                continue;
            }
            if (catalog.names[id->second].kind != KindOf(res->mType))
                Error("%s: \"%s\" is of kind %s in the manifest", manifestPath, name,
                      KindOf(res->mType));
            if (expected.count(name) == 0) {
                Error("%s: group \"%s\" lists %s", manifestPath, group.group,
                      "\"" + name + "\" of home group " + homeOf[name]);
            } else if (homeOf[name] == group.group) {
                if (id->second < lastHomeId)
                    Error("%s: \"%s\" stands out of id order in group \"%s\"", manifestPath, name,
                          group.group);
                lastHomeId = id->second;
            }
        }
        for (const std::string& name : expected)
            if (listed.count(name) == 0)
                Error("%s: group \"%s\" does not list \"%s\"", manifestPath, group.group, name);
    }
}

// A binder visits its home names in byte order, then the names it lists of
// each other home group (in the order of the home groups' ranges), each run
// in byte order.
std::vector<int> VisitingOrder(const Catalog& catalog, const HomeGroup& group) {
    std::vector<int> order;
    auto sortedIds = [&](std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            order.push_back(catalog.idByName.at(name));
    };
    std::vector<std::string> home;
    for (int id : group.homeIds)
        home.push_back(catalog.names[id].name);
    sortedIds(home);
    for (const HomeGroup& other : catalog.groups) {
        std::vector<std::string> listedOfOther;
        for (const auto& [homeGroup, names] : group.listed)
            if (homeGroup == other.group)
                listedOfOther.insert(listedOfOther.end(), names.begin(), names.end());
        sortedIds(listedOfOther);
    }
    return order;
}

const char* GlobalType(const std::string& kind) {
    return kind == "image"   ? "std::atomic<Image*>"
           : kind == "sound" ? "std::atomic<int>"
                             : "std::atomic<Font*>";
}

const char* KindEnum(const std::string& kind) {
    return kind == "image"   ? "ResKind::Image"
           : kind == "sound" ? "ResKind::Sound"
                             : "ResKind::Font";
}

std::string BinderName(const std::string& group) {
    return "Extract" + group + "Resources";
}

std::string TablesHeader(const Catalog& catalog, int numGroups) {
    std::ostringstream out;
    out << "// Generated by tools/catalogen from the catalog's home lists; do not edit.\n"
        << "#pragma once\n\n"
        << "namespace Lumo {\nnamespace ResCatalog {\n\n"
        << "constexpr int kNumResources = " << catalog.names.size() << ";\n"
        << "constexpr int kNumGroups = " << numGroups << ";\n\n"
        << "extern const char* const kNames[kNumResources];\n"
        << "extern const GlobalEntry kGlobals[kNumResources];\n"
        << "extern const GroupBinding kGroupBindings[kNumGroups];\n"
        << "extern const Binder kBinders[kNumGroups];\n\n";
    for (const HomeGroup& group : catalog.groups)
        if (group.group != "-")
            out << "bool " << BinderName(group.group) << "(ResourceManager* manager);\n";
    out << "\n";
    for (const Name& name : catalog.names)
        out << "extern " << GlobalType(name.kind) << " " << name.name << ";\n";
    out << "\n}  // namespace ResCatalog\n}  // namespace Lumo\n";
    return out.str();
}

std::string TablesSource(const Catalog& catalog) {
    std::ostringstream out;
    out << "// Generated by tools/catalogen from the catalog's home lists; do not edit.\n"
        << "#include \"catalog/ResCatalog.h\"\n\n"
        << "namespace Lumo {\nnamespace ResCatalog {\n\n";
    // A sound global starts as no sound: 0 is the first sound's id.
    for (const Name& name : catalog.names)
        out << GlobalType(name.kind) << " " << name.name
            << (name.kind == "sound" ? "{kNoSound};\n" : "{};\n");
    out << "\nconst char* const kNames[kNumResources] = {\n";
    for (const Name& name : catalog.names)
        out << "    \"" << name.name << "\",\n";
    out << "};\n\nconst GlobalEntry kGlobals[kNumResources] = {\n";
    for (const Name& name : catalog.names)
        out << "    {" << KindEnum(name.kind) << ", &" << name.name << "},\n";
    out << "};\n\nnamespace {\n";
    for (const HomeGroup& group : catalog.groups) {
        if (group.group == "-")
            continue;
        std::vector<int> order = VisitingOrder(catalog, group);
        out << "const int k" << group.group << "Ids[] = {";
        for (size_t i = 0; i < order.size(); ++i)
            out << (i % 16 == 0 ? "\n    " : " ") << order[i] << ",";
        // An empty group still needs an array to point at.
        if (order.empty())
            out << "-1";
        out << "\n};\n";
    }
    out << "}  // namespace\n\nconst GroupBinding kGroupBindings[kNumGroups] = {\n";
    for (const HomeGroup& group : catalog.groups)
        if (group.group != "-")
            out << "    {\"" << group.group << "\", k" << group.group << "Ids, "
                << VisitingOrder(catalog, group).size() << "},\n";
    out << "};\n\n";
    int index = 0;
    for (const HomeGroup& group : catalog.groups) {
        if (group.group == "-")
            continue;
        out << "bool " << BinderName(group.group) << "(ResourceManager* manager) {\n"
            << "    return BindGroup(manager, kGroupBindings[" << index++ << "]);\n}\n\n";
    }
    out << "const Binder kBinders[kNumGroups] = {\n";
    for (const HomeGroup& group : catalog.groups)
        if (group.group != "-")
            out << "    &" << BinderName(group.group) << ",\n";
    out << "};\n\n}  // namespace ResCatalog\n}  // namespace Lumo\n";
    return out.str();
}

bool Write(const fs::path& path, const std::string& text) {
    if (!Lumo::Platform::WriteFileAtomically(path.string(), text)) {
        Error("cannot write %s", path.string());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: catalogen NAMES_FILE MANIFEST OUTPUT_FOLDER\n");
        return 2;
    }
    Catalog catalog;
    if (!ReadNames(argv[1], catalog))
        return 1;

    ResourceManager manifest(nullptr);
    if (!manifest.ParseResourcesFile(argv[2])) {
        Error("%s", manifest.GetErrorText());
        return 1;
    }
    CheckManifest(catalog, manifest, argv[2]);
    if (gErrors > 0) {
        std::fprintf(stderr,
                     "catalogen: the manifest disagrees with the catalog's home lists "
                     "(%d problems)\n",
                     gErrors);
        return 1;
    }

    int numGroups = 0;
    for (const HomeGroup& group : catalog.groups)
        if (group.group != "-")
            ++numGroups;
    const fs::path folder = fs::path(argv[3]) / "catalog";
    std::error_code error;
    fs::create_directories(folder, error);
    if (!Write(folder / "ResCatalogTables.h", TablesHeader(catalog, numGroups)) ||
        !Write(folder / "ResCatalogTables.cpp", TablesSource(catalog)))
        return 1;
    return 0;
}
