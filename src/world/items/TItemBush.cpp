#include "world/items/TItemBush.h"

#include <cmath>

#include "catalog/ResCatalog.h"
#include "data/TiXmlDocument.h"
#include "render/Graphics.h"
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

void titem_img_fon_anim::load_animations() {
    TiXmlDocument document(true);
    if (!document.LoadFile(mAnimationFile)) {
        return;
    }
    for (const TiXmlElement* element = document.FirstChildElement("animation"); element != nullptr;
         element = element->NextSiblingElement("animation")) {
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
