#pragma once

#include <cstddef>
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
    // The file it was read from, for reports made when it completes.
    std::string mLabel;
    std::vector<CompositePartDesc> mParts;
    // The indices of the parts still without a template, by the name they
    // wait for: a registration fills its own parts without walking the others,
    // so a composite of many parts completes in time that grows with their number.
    std::map<std::string, std::vector<size_t>> mMissingByName;
    // How many parts still have no template.
    size_t mMissing = 0;
};

// Reads every animation template under "data/animations" (sub-folders first,
// depth first, then the folder's own "*.xml" files; "*.lua-xml" files are
// skipped) when it is made, and keeps the templates by name. A composite
// that names animations not read yet waits until all of them exist.
class AnimationManager {
public:
    // Playing a composite walks its parts recursively: a composite whose parts
    // nest deeper than this, or whose play would visit more templates than
    // MAX_TEMPLATES_VISITED, is reported and not registered.
    static constexpr int MAX_COMPOSITE_DEPTH = 32;
    static constexpr size_t MAX_TEMPLATES_VISITED = 4096;

    explicit AnimationManager(IOManager& io);
    AnimationManager(const AnimationManager&) = delete;
    AnimationManager& operator=(const AnimationManager&) = delete;
    virtual ~AnimationManager();

    // The template registered under the name, or null.
    AnimationTemplate* FindTemplate(const std::string& name) const;
    size_t CountTemplates() const { return mTemplatesByName.size(); }
    // Composites still waiting for an animation of that name.
    size_t CountWaitingFor(const std::string& name) const;
    // The part records that registrations have looked at to fill waiting
    // composites: the work of resolving them, one look per part.
    size_t CountPartsExamined() const { return mPartsExamined; }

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
                    const std::string& label, std::vector<CompositePartDesc> parts);
    // Registers, depth first, every composite that the template completes and
    // every one those complete in turn, in the order in which they started
    // waiting. A work list, not recursion: a long chain of composites, each
    // waiting for the next, cannot exhaust the stack.
    void ResolvePending(const std::string& name, AnimationTemplate* animationTemplate);

private:
    // One registration whose waiting composites are being worked through.
    struct Resolution {
        std::string mName;
        AnimationTemplate* mTemplate;
        std::vector<PendingComposite*> mWaiting;
        size_t mNext = 0;
    };

    // Enters the template under its name; a name already taken keeps its first.
    void EnterTemplate(const std::string& name, AnimationTemplate* animationTemplate);
    // Takes the composites waiting for the name onto the work list.
    void BeginResolution(std::vector<Resolution>& work, const std::string& name,
                         AnimationTemplate* animationTemplate);
    // Gives the pending composite the template of the name; when that was the
    // last part it lacked, fills and answers its composite (null otherwise, or
    // when the composite is refused) and frees the pending record.
    CompositeAnimationTemplate* CompletePending(PendingComposite* pending, const std::string& name,
                                                AnimationTemplate* animationTemplate,
                                                std::string& compositeName);
    // Adds the parts to the composite, unless they nest past the bounds
    // above: then reports and answers false.
    bool FillComposite(CompositeAnimationTemplate& composite, const std::string& name,
                       const std::string& label, const std::vector<CompositePartDesc>& parts);

    IOManager& mIO;
    std::map<std::string, std::vector<PendingComposite*>> mPendingByAwaitedName;
    std::map<const PendingComposite*, std::unique_ptr<PendingComposite>> mPending;
    std::map<std::string, std::unique_ptr<AnimationTemplate>> mTemplatesByName;
    // Templates read under a name already taken: composites waiting for that
    // name may hold them, so they live as long as the manager.
    std::vector<std::unique_ptr<AnimationTemplate>> mShadowedTemplates;
    size_t mPartsExamined = 0;
};

}  // namespace Lumo::Ext
