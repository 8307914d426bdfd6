#include "world/items/TItemBush.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "catalog/ResCatalog.h"
#include "data/DataLoad.h"
#include "data/TiXmlDocument.h"
#include "render/Graphics.h"
#include "world/toolkit/ErrorBox.h"
#include "world/visuals/CatalogImage.h"

namespace Lumo {

titem_img_fon_anim::titem_img_fon_anim(const titem_templ& templ) : titem_img(templ) {
    const std::string number =
        templ.str_id.empty() ? std::string() : templ.str_id.substr(templ.str_id.size() - 1);
    const std::string background = "b" + number + "_bush_0" + number;
    mBackgroundId = ResCatalog::GetIdByName(background.c_str());
    mAnimationFile = "properties/bush" + number + ".xml";
    load_animations();
}

titem_img_fon_anim::~titem_img_fon_anim() = default;

namespace {

// What a bush's animations are reckoned to hold for each byte of their text:
// more than their keys take when read.
constexpr uint64_t kBytesPerTextByte = 16;

// A bush's animation file as a load read it: the document, and the
// "animation" elements every bush of the file reads with the bytes of
// their text.
struct BushAnimations {
    TiXmlDocument document{true};
    uint64_t animations = 0;
    uint64_t textBytes = 0;
};

// The bytes of the element's names, attributes and texts, its children's
// included, counted without recursion.
uint64_t TextBytes(const TiXmlNode* node) {
    uint64_t bytes = 0;
    std::vector<const TiXmlNode*> pending{node};
    while (!pending.empty()) {
        const TiXmlNode* next = pending.back();
        pending.pop_back();
        bytes += std::strlen(next->Value());
        if (const TiXmlElement* element = next->ToElement()) {
            for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
                 attribute = attribute->Next()) {
                bytes += std::strlen(attribute->Name()) + std::strlen(attribute->Value());
            }
        }
        for (const TiXmlNode* child = next->FirstChild(); child != nullptr;
             child = child->NextSibling()) {
            pending.push_back(child);
        }
    }
    return bytes;
}

}  // namespace

void titem_img_fon_anim::load_animations() {
    // A load reads the file once however many bushes name it, and pays for
    // each bush's copy of its animations before making it.
    DataLoadScope scope;
    DataLoad& load = scope.Load();
    const std::shared_ptr<const BushAnimations> file = load.Once<BushAnimations>(
        "bush animations", load.KeyOf(mAnimationFile), [this]() -> std::unique_ptr<BushAnimations> {
            auto read = std::make_unique<BushAnimations>();
            if (!read->document.LoadFile(mAnimationFile)) {
                return nullptr;
            }
            for (const TiXmlElement* element = read->document.FirstChildElement("animation");
                 element != nullptr; element = element->NextSiblingElement("animation")) {
                ++read->animations;
                read->textBytes += TextBytes(element);
            }
            return read;
        });
    if (file == nullptr) {
        return;
    }
    if (!load.Pay(file->animations, file->textBytes * kBytesPerTextByte)) {
        ShowLoadFullBox(mAnimationFile);
        return;
    }
    for (const TiXmlElement* element = file->document.FirstChildElement("animation");
         element != nullptr; element = element->NextSiblingElement("animation")) {
        auto animation = std::make_unique<KeyframeAnimation>();
        if (!animation->LoadFromXml(element)) {
            continue;  // a broken animation is left out, the others still play
        }
        animation->Play();
        mAnimations.push_back(std::move(animation));
    }
}

void titem_img_fon_anim::draw(Graphics& graphics) {
    const LumoVector2 position = get_world_position_2d();
    const int x = static_cast<int>(position.x);
    const int y = static_cast<int>(position.y);
    if (Image* background = CatalogImageById(mBackgroundId)) {
        graphics.DrawImage(background, x, y);
    }
    graphics.PushState();
    graphics.Translate(x, y);
    for (const auto& animation : mAnimations) {
        animation->Draw(graphics);
    }
    graphics.PopState();
}

void titem_img_fon_anim::update(float) {
    for (const auto& animation : mAnimations) {
        animation->Update();
    }
}

}  // namespace Lumo
