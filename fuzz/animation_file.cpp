// Feeds arbitrary bytes to the animation manager as the one animation file of
// its folder: image and composite templates with their image sets (listed and
// grid textures) are read, then every animation the file names is played
// looping and once, sought far and near, rendered and hit-tested.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ExtHostStub.h"
#include "ScratchFile.h"
#include "data/TiXmlDocument.h"
#include "ext/Animation.h"
#include "ext/AnimationManager.h"
#include "ext/AnimationTemplate.h"
#include "ext/IOSystem.h"
#include "ext/ReportError.h"

namespace {

class CountingTarget : public Lumo::Ext::RenderTarget {
public:
    void DrawImageSetImage(Lumo::Ext::ImageSetImage&, int, int) override { ++mDrawn; }
    int mDrawn = 0;
};

// The "name" of every "animation" element under the node, at any depth.
void CollectNames(const TiXmlNode* element, std::vector<std::string>& names) {
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (child->ValueStr() == "animation" && child->Attribute("name") != nullptr)
            names.push_back(child->Attribute("name"));
        CollectNames(child, names);
    }
}

void Play(Lumo::Ext::AnimationTemplate& animationTemplate) {
    CountingTarget target;
    for (const bool looping : {true, false}) {
        std::unique_ptr<Lumo::Ext::Animation> animation(animationTemplate.CreateAnimation());
        animation->SetLooping(looping);
        animation->Play();
        for (int i = 0; i < 40; ++i) {
            animation->Update();
            animation->Render(target, 0, 0);
            animation->HitTest(1, 1, 0);
        }
        for (const float time : {1e9f, -1e9f, 0.5f, std::numeric_limits<float>::max()}) {
            animation->Seek(time, false);
            animation->Seek(time, true);
            animation->Render(target, 0, 0);
        }
        animation->SetStopTime(0.5f, true);
        animation->Update();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzSupport::ExtHostStub host;
    // A box answered "ignore" silences the reports for the rest of the run.
    Lumo::Ext::SetReportingSilenced(false);
    FuzzSupport::WriteScratchFile(data, size, "data/animations/input.xml");

    Lumo::Ext::IOManager io(FuzzSupport::ScratchFolder());
    Lumo::Ext::AnimationManager manager(io);

    Lumo::TiXmlDocument document(false);
    if (!document.LoadFromMemory(reinterpret_cast<const char*>(data), size))
        return 0;
    std::vector<std::string> names;
    CollectNames(&document, names);
    for (const std::string& name : names) {
        if (Lumo::Ext::AnimationTemplate* found = manager.FindTemplate(name))
            Play(*found);
    }
    return 0;
}
