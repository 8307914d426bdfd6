#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Lumo::Ext {

class AnimationTemplate;
class CompositeAnimationTemplate;
class ImageAnimationTemplate;
class IOManager;
class StreamReader;

// A sub-animation of a composite as read: the template once it exists.
struct CompositePartDesc {
    AnimationTemplate* mTemplate = nullptr;
    int mOffsetX = 0;
    int mOffsetY = 0;
    float mStartTime = 0.0f;
    std::string mName;
};

// A composite that waits for animations not registered yet.
struct PendingComposite {
    std::unique_ptr<CompositeAnimationTemplate> mComposite;
    std::string mName;
    std::vector<CompositePartDesc> mParts;
};

// Reads every animation template under "data/animations" (sub-folders first,
// depth first, then the folder's own "*.xml" files; "*.lua-xml" files are
// skipped) when it is made, and keeps the templates by name. A composite
// that names animations not read yet waits until all of them exist.
class AnimationManager {
public:
    explicit AnimationManager(IOManager& io);
    AnimationManager(const AnimationManager&) = delete;
    AnimationManager& operator=(const AnimationManager&) = delete;
    virtual ~AnimationManager();

    // The template registered under the name, or null.
    AnimationTemplate* FindTemplate(const std::string& name) const;
    size_t CountTemplates() const { return mTemplatesByName.size(); }
    // Composites still waiting for an animation of that name.
    size_t CountWaitingFor(const std::string& name) const;

    void ScanFolder(const std::string& folder, bool recursive);
    void VisitFile(const std::string& path);
    void LoadAnimationTemplateFromStream(std::shared_ptr<StreamReader> reader,
                                         const std::string& label);
    void LoadAnimations(const TiXmlElement* element, const std::string& label);
    void LoadAnimationTemplateFromNode(const TiXmlElement& element, const std::string& label);
    ImageAnimationTemplate* ReadImageTemplate(const TiXmlElement& element,
                                              const std::string& label);
    // The composite when all its parts exist; otherwise null, and it waits.
    CompositeAnimationTemplate* ReadCompositeTemplate(const TiXmlElement& element,
                                                      const std::string& label);
    void RegisterTemplate(const std::string& name, AnimationTemplate* animationTemplate);
    void AddPending(std::unique_ptr<CompositeAnimationTemplate> composite, const std::string& name,
                    std::vector<CompositePartDesc> parts);
    void ResolvePending(const std::string& name, AnimationTemplate* animationTemplate);

private:
    IOManager& mIO;
    std::map<std::string, std::vector<PendingComposite*>> mPendingByAwaitedName;
    std::vector<std::unique_ptr<PendingComposite>> mPending;
    std::map<std::string, std::unique_ptr<AnimationTemplate>> mTemplatesByName;
    // Templates read under a name already taken: composites waiting for that
    // name may hold them, so they live as long as the manager.
    std::vector<std::unique_ptr<AnimationTemplate>> mShadowedTemplates;
};

}  // namespace Lumo::Ext
