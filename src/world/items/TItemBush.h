#pragma once

#include <memory>
#include <string>
#include <vector>

#include "world/items/TItemKinds.h"
#include "world/visuals/KeyframeAnimation.h"

namespace Lumo {

// A bush of the level scene drawn as its background picture with nodding
// flowers and swaying leaves over it: keyframe animations read from the
// bush's file. The last character N of the str_id picks the background
// "bN_bush_0N" and the file "properties/bushN.xml".
class titem_img_fon_anim : public titem_img {
public:
    explicit titem_img_fon_anim(const titem_templ& templ);
    ~titem_img_fon_anim() override;

    // The background unscaled at the item's whole-pixel position, then the
    // animations relative to it. The image drawable is not drawn.
    void draw(Graphics& graphics) override;
    // One step of every animation; dt is not used.
    void update(float dt) override;

    // The resource id of the background; ResCatalog::kNumResources for none.
    int get_background_id() const { return mBackgroundId; }
    const std::string& get_animation_file() const { return mAnimationFile; }
    int get_animation_count() const { return static_cast<int>(mAnimations.size()); }

private:
    void load_animations();

    std::vector<std::unique_ptr<KeyframeAnimation>> mAnimations;
    int mBackgroundId;
    std::string mAnimationFile;
};

}  // namespace Lumo
