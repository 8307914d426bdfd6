#pragma once

// Manifests for the catalog's tests: each group of the catalog listing the
// names its binder binds, every picture its own small file, so each image
// global gets a pointer of its own.

#include <filesystem>
#include <fstream>
#include <string>

#include "../assets/TestResourceHost.h"
#include "TempDir.h"
#include "catalog/ResCatalog.h"
#include "render/imagelib/PictureWriter.h"

namespace LumoTest {

// Writes the pictures and a sound file into the folder and answers the
// manifest's path. A name listed in skip is left out of every group.
inline std::string WriteCatalogManifest(const std::filesystem::path& folder,
                                        const std::string& skip = "") {
    namespace RC = Lumo::ResCatalog;
    ImageLib::Image pixel;
    pixel.Allocate(1, 1);
    pixel.GetPixels()[0] = 0xFF336699;
    // One picture written once; every image gets a copy under its own name.
    const std::filesystem::path model = folder / "model.png";
    ImageLib::SavePng(model.string(), pixel);
    const std::string picture = ReadFile(model);
    std::string manifest = "<ResourceManifest>\n";
    for (const RC::GroupBinding& binding : RC::kGroupBindings) {
        manifest += "<Resources id=\"" + std::string(binding.group) + "\">\n";
        for (int i = 0; i < binding.count; ++i) {
            const int id = binding.ids[i];
            const std::string name = RC::kNames[id];
            if (name == skip)
                continue;
            switch (RC::kGlobals[id].kind) {
                case RC::ResKind::Image: {
                    const std::string file = (folder / (name + ".png")).string();
                    if (!std::filesystem::exists(file))
                        std::ofstream(file, std::ios::binary) << picture;
                    manifest += "<Image id=\"" + name + "\" path=\"" + file + "\"/>\n";
                    break;
                }
                case RC::ResKind::Sound:
                    manifest += "<Sound id=\"" + name + "\" path=\"" + (folder / "tick").string() +
                                "\"/>\n";
                    break;
                case RC::ResKind::Font:
                    manifest +=
                        "<Font id=\"" + name + "\" path=\"!sys:DejaVu Sans\" size=\"10\"/>\n";
                    break;
            }
        }
        manifest += "</Resources>\n";
    }
    manifest += "</ResourceManifest>\n";
    WriteFile(folder / "tick.wav", "RIFF");
    const std::string path = (folder / "resources.xml").string();
    WriteFile(path, manifest);
    return path;
}

}  // namespace LumoTest
