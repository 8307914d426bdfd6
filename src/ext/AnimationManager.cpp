/*
 * Loads animation templates from every .xml file under data/animations when it is built, and keeps
 * them by name. A file's root is either one animation element or an "animations" list of them.
 * Untyped or "normal" animations become image templates built from an inner image set; "composite"
 * ones gather other templates by name as parts. A composite whose parts are not all registered yet
 * waits in mPending, listed under each missing name in mPendingByAwaitedName. Each registration
 * fills those parts, and a composite left with none missing is checked for depth and budget and
 * then registered in turn, using an explicit stack rather than recursion.
 */
#include "ext/AnimationManager.h"

#include <algorithm>

#include "core/TextUtils.h"
#include "data/DataLoad.h"
#include "data/TiXmlDocument.h"
#include "ext/Animation.h"
#include "ext/AnimationTemplate.h"
#include "ext/IOSystem.h"
#include "ext/ImageSet.h"
#include "ext/ReportError.h"
#include "ext/ResourceManager.h"
#include "ext/Stream.h"
#include "ext/XmlAttributes.h"

namespace Lumo::Ext {

namespace {

const char kNodeFailure[] = "LoadAnimationTemplateFromNode failed: your advertisement here";

// What one part of a composite holds: its record and the animation it makes
// of its template (whose events are made only when connected), with the
// animation's life token and the heap's headers of the two blocks. Parts are
// paid for from the load's bound (data/DataLoad.h) before they are made.
constexpr size_t kCompositePartBytes =
    sizeof(CompositePart) + sizeof(BaseAnimation) + 2 * sizeof(void*) + 48;

}  // namespace

AnimationManager::AnimationManager(IOManager& io) : mIO(io) {
    // One load for every animation file: a picture that many image sets name
    // has its size read once, and the parts of every composite are paid for
    // from one bound.
    DataLoadScope load;
    ScanFolder("data/animations", true);
}

AnimationManager::~AnimationManager() = default;

// Only the first template registered under a name is found here; later ones of that name are held
// in mShadowedTemplates.
AnimationTemplate* AnimationManager::FindTemplate(const std::string& name) const {
    auto found = mTemplatesByName.find(name);
    return found != mTemplatesByName.end() ? found->second.get() : nullptr;
}

// Counts the pending composites still waiting for name; this drops to 0 once a template of that
// name is registered.
size_t AnimationManager::CountWaitingFor(const std::string& name) const {
    auto found = mPendingByAwaitedName.find(name);
    return found != mPendingByAwaitedName.end() ? found->second.size() : 0;
}

void AnimationManager::ScanFolder(const std::string& folder, bool recursive) {
    // Every subfolder is scanned, to any depth, before this folder's own files, so templates in
    // deeper folders register first.
    if (recursive) {
        mIO.EnumerateFiles([this](const std::string& sub) { ScanFolder(sub, true); }, folder,
                           EnumFolders, true, "*");
    }
    // Script files share the folder; they are found and deliberately left alone.
    mIO.EnumerateFiles([](const std::string&) {}, folder, EnumFiles, true, "*.lua-xml");
    mIO.EnumerateFiles([this](const std::string& path) { VisitFile(path); }, folder, EnumFiles,
                       true, "*.xml");
}

void AnimationManager::VisitFile(const std::string& path) {
    std::shared_ptr<StreamReader> reader = mIO.OpenRead(path);
    // A file that cannot be opened is skipped without a report.
    if (reader != nullptr) {
        LoadAnimationTemplateFromStream(std::move(reader), path);
    }
}

void AnimationManager::LoadAnimationTemplateFromStream(std::shared_ptr<StreamReader> reader,
                                                       const std::string& label) {
    DataLoadScope load;
    auto block = std::make_unique<DataBlock>(*reader);
    Lumo::TiXmlDocument document(false);
    // An empty file goes to TinyXML too, which reports it in its own words.
    const size_t size = block->GetData() != nullptr && block->GetSize() > 0
                            ? static_cast<size_t>(block->GetSize())
                            : 0;
    if (!document.LoadFromMemory(block->GetData(), size)) {
        ReportError(
            FormatString("LoadAnimationTemplateFromStream failed: your advertisement "
                         "here && %s",
                         document.ErrorDesc()));
        return;
    }
    // A document with no root element gives null, which LoadAnimations ignores.
    LoadAnimations(document.RootElement(), label);
}

void AnimationManager::LoadAnimations(const TiXmlElement* element, const std::string& label) {
    DataLoadScope load;
    if (element == nullptr) {
        return;
    }
    // A root with any other name is read as a single animation, which
    // LoadAnimationTemplateFromNode checks is named "animation".
    if (std::string(element->Value()) != "animations") {
        LoadAnimationTemplateFromNode(*element, label);
        return;
    }
    // Only children named "animation" are read; other children are passed over.
    for (const TiXmlElement* child = element->FirstChildElement("animation"); child != nullptr;
         child = child->NextSiblingElement("animation")) {
        LoadAnimationTemplateFromNode(*child, label);
    }
}

void AnimationManager::LoadAnimationTemplateFromNode(const TiXmlElement& element,
                                                     const std::string& label) {
    if (std::string(element.Value()) != "animation" || !HasAttribute(element, "name")) {
        ReportError(kNodeFailure);
        return;
    }
    const std::string type = ReadTextAttribute(element, "type");
    AnimationTemplate* read = nullptr;
    // A missing type means "normal". An unknown type is skipped without any report.
    if (!HasAttribute(element, "type") || type == "normal") {
        read = ReadImageTemplate(element, label);
    } else if (type == "composite") {
        read = ReadCompositeTemplate(element, label);
    } else {
        return;
    }
    // Null means reading failed or the composite now waits for parts; a waiting one is registered
    // later by ResolvePending.
    if (read != nullptr) {
        // Ownership of the new template passes to RegisterTemplate.
        RegisterTemplate(ReadTextAttribute(element, "name"), read);
    }
}

ImageAnimationTemplate* AnimationManager::ReadImageTemplate(const TiXmlElement& element,
                                                            const std::string& label) {
    const TiXmlElement* imageSetElement = element.FirstChildElement("imageset");
    if (imageSetElement == nullptr) {
        ReportError(FormatString("failed to load animation '%s':\t\nno internal imageset found",
                                 label.c_str()));
        return nullptr;
    }
    ImageSet* imageSet =
        ResourceManager::Instance().GetImageSetManager()->ReadImageSet(*imageSetElement);
    if (imageSet == nullptr) {
        ReportError(FormatString(
            "failed to load animation '%s':\t\ncould not load internal imageset", label.c_str()));
        return nullptr;
    }
    auto made = std::make_unique<ImageAnimationTemplate>(
        ReadIntAttribute(element, "snap_x", 0), ReadIntAttribute(element, "snap_y", 0), imageSet);
    // A frame rate of 0 or below has no frame time: the default 12 fps stays.
    const double fps = ReadDoubleAttribute(element, "fps", 0.0);
    // Example: fps 25 gives a default frame time of 100 / 25 = 4.
    if (fps > 0.0) {
        made->SetDefaultFrameTime(static_cast<float>(100.0 / fps));
        made->RebuildTimes();
    }
    for (const TiXmlElement* frame = element.FirstChildElement("frame"); frame != nullptr;
         frame = frame->NextSiblingElement("frame")) {
        // Frames without an image attribute, or naming an image the set lacks, are skipped
        // silently.
        if (!HasAttribute(*frame, "image")) {
            continue;
        }
        ImageSetImage* image = imageSet->FindImage(ReadTextAttribute(*frame, "image"));
        if (image != nullptr) {
            made->AddFrame(image, ReadIntAttribute(*frame, "x", 0),
                           ReadIntAttribute(*frame, "y", 0), -1.0f);
        }
    }
    made->RebuildTimes();
    return made.release();
}

CompositeAnimationTemplate* AnimationManager::ReadCompositeTemplate(const TiXmlElement& element,
                                                                    const std::string& label) {
    const int snapX = ReadIntAttribute(element, "snap_x", 0);
    const int snapY = ReadIntAttribute(element, "snap_y", 0);
    const TiXmlElement* animations = element.FirstChildElement("animations");
    if (animations == nullptr) {
        ReportError(FormatString(
            "failed to load animation from file '%s':\n\tanimations node is not defined",
            label.c_str()));
        return nullptr;
    }
    std::vector<CompositePartDesc> parts;
    bool complete = true;
    for (const TiXmlElement* sub = animations->FirstChildElement("animation"); sub != nullptr;
         sub = sub->NextSiblingElement("animation")) {
        if (!HasAttribute(*sub, "name")) {
            // Such a sub-animation cannot become a part; the others still play.
            ReportError(
                FormatString("failed to load animation from file '%s':\n\tsub-animation "
                             "node doesn't have required 'name' field",
                             label.c_str()));
            continue;
        }
        CompositePartDesc part;
        part.mName = ReadTextAttribute(*sub, "name");
        // Null here means no template of that name is registered yet; it does not fail the load,
        // it makes the composite wait.
        part.mTemplate = FindTemplate(part.mName);
        part.mOffsetX = ReadIntAttribute(*sub, "snapX", 0);
        part.mOffsetY = ReadIntAttribute(*sub, "snapY", 0);
        part.mStartTime = static_cast<float>(ReadDoubleAttribute(*sub, "startframe", 0.0));
        // complete stays true only if every named part was found. A composite with no parts counts
        // as complete and is filled with nothing.
        complete = complete && part.mTemplate != nullptr;
        parts.push_back(std::move(part));
    }
    auto composite = std::make_unique<CompositeAnimationTemplate>(snapX, snapY);
    const std::string name = ReadTextAttribute(element, "name");
    if (!complete) {
        // The pending record now owns the composite. Returning null keeps the caller from
        // registering it now.
        AddPending(std::move(composite), name, label, std::move(parts));
        return nullptr;
    }
    if (!FillComposite(*composite, name, label, parts)) {
        return nullptr;
    }
    return composite.release();
}

bool AnimationManager::FillComposite(CompositeAnimationTemplate& composite, const std::string& name,
                                     const std::string& label,
                                     const std::vector<CompositePartDesc>& parts) {
    // Precondition: every part has a template. Example: parts of nesting depth 1 and 2 give depth
    // 3, and two parts each visiting 3 templates give 1 + 3 + 3 = 7 visited. A template used by
    // two parts counts twice.
    int depth = 1;
    size_t visited = 1;
    for (const CompositePartDesc& part : parts) {
        depth = std::max(depth, part.mTemplate->GetNestingDepth() + 1);
        // Capping each term keeps one part's count from exceeding the limit on its own, so the sum
        // stays bounded.
        visited += std::min(part.mTemplate->CountTemplatesVisited(), MAX_TEMPLATES_VISITED);
    }
    if (depth > MAX_COMPOSITE_DEPTH || visited > MAX_TEMPLATES_VISITED) {
        ReportError(
            FormatString("failed to load animation from file '%s':\n\tcomposite '%s' "
                         "nests its animations too deeply or too often",
                         label.c_str(), name.c_str()));
        return false;
    }
    // Each part makes an animation of its template: paid for before it is
    // made. The first composite refused is reported; the load refuses every
    // later one too, and saying so again would only repeat the box.
    DataLoadScope load;
    // Read before paying, so only the composite that first crosses the bound is reported.
    const bool refusedBefore = load.Load().OverBudget();
    // Pays one unit per part, and parts.size() times kCompositePartBytes in bytes; nothing is
    // added when this fails.
    if (!load.Load().Pay(parts.size(), parts.size() * kCompositePartBytes)) {
        if (!refusedBefore)
            ReportError(FormatString(
                "failed to load animation from file '%s':\n\tcomposite '%s' and the "
                "composites after it left out: their parts pass what one load may make",
                label.c_str(), name.c_str()));
        return false;
    }
    for (const CompositePartDesc& part : parts) {
        composite.AddPart(part.mTemplate, part.mOffsetX, part.mOffsetY, part.mStartTime);
    }
    return true;
}

void AnimationManager::RegisterTemplate(const std::string& name,
                                        AnimationTemplate* animationTemplate) {
    EnterTemplate(name, animationTemplate);
    ResolvePending(name, animationTemplate);
}

void AnimationManager::EnterTemplate(const std::string& name,
                                     AnimationTemplate* animationTemplate) {
    // A later template of the same name is kept alive rather than deleted, because
    // RegisterTemplate still hands it to ResolvePending, and composites waiting for its name take
    // it as their part.
    if (mTemplatesByName.count(name) == 0) {
        mTemplatesByName[name].reset(animationTemplate);
    } else {
        mShadowedTemplates.emplace_back(animationTemplate);
    }
}

void AnimationManager::AddPending(std::unique_ptr<CompositeAnimationTemplate> composite,
                                  const std::string& name, const std::string& label,
                                  std::vector<CompositePartDesc> parts) {
    auto pending = std::make_unique<PendingComposite>();
    pending->mComposite = std::move(composite);
    pending->mName = name;
    pending->mLabel = label;
    pending->mParts = std::move(parts);
    for (size_t index = 0; index < pending->mParts.size(); ++index) {
        const CompositePartDesc& part = pending->mParts[index];
        if (part.mTemplate != nullptr) {
            continue;
        }
        std::vector<size_t>& sameName = pending->mMissingByName[part.mName];
        // The composite waits once for each name, however many parts bear it.
        if (sameName.empty()) {
            // Example: missing parts "a", "b", "a" give mMissingByName {a: [0, 2], b: [1]} and
            // mMissing 3. The composite is listed once under "a" and once under "b".
            mPendingByAwaitedName[part.mName].push_back(pending.get());
        }
        sameName.push_back(index);
        ++pending->mMissing;
    }
    // The raw pointer is taken before the move, since it is the key under which CompletePending
    // finds the record again.
    const PendingComposite* key = pending.get();
    mPending[key] = std::move(pending);
}

void AnimationManager::ResolvePending(const std::string& name,
                                      AnimationTemplate* animationTemplate) {
    // Each entry stands for one registration, the innermost last: a completed
    // composite is registered and its own waiters worked through before the
    // next composite waiting for the same name, as a recursive walk would.
    std::vector<Resolution> work;
    BeginResolution(work, name, animationTemplate);
    while (!work.empty()) {
        Resolution& current = work.back();
        // Every composite waiting for this registration's name has been handled.
        if (current.mNext == current.mWaiting.size()) {
            work.pop_back();
            continue;
        }
        // The index is advanced before anything can push onto work. current is not used after
        // BeginResolution, whose push may move the vector's elements; the next turn takes back()
        // afresh.
        PendingComposite* pending = current.mWaiting[current.mNext++];
        std::string compositeName;
        CompositeAnimationTemplate* composite =
            CompletePending(pending, current.mName, current.mTemplate, compositeName);
        if (composite == nullptr) {
            // The composite still misses other names, or FillComposite refused it.
            continue;
        }
        // It is entered directly rather than through RegisterTemplate, so its own waiters become a
        // new entry on the stack instead of a nested call.
        EnterTemplate(compositeName, composite);
        BeginResolution(work, compositeName, composite);
    }
}

void AnimationManager::BeginResolution(std::vector<Resolution>& work, const std::string& name,
                                       AnimationTemplate* animationTemplate) {
    auto found = mPendingByAwaitedName.find(name);
    if (found == mPendingByAwaitedName.end()) {
        return;
    }
    // Taken out at once: the sequence is this registration's alone.
    Resolution resolution{name, animationTemplate, std::move(found->second)};
    mPendingByAwaitedName.erase(found);
    work.push_back(std::move(resolution));
}

CompositeAnimationTemplate* AnimationManager::CompletePending(PendingComposite* pending,
                                                              const std::string& name,
                                                              AnimationTemplate* animationTemplate,
                                                              std::string& compositeName) {
    auto waiting = pending->mMissingByName.find(name);
    if (waiting != pending->mMissingByName.end()) {
        // Every part bearing the name gets the template at once, so a name used twice is filled in
        // one step.
        for (size_t index : waiting->second) {
            pending->mParts[index].mTemplate = animationTemplate;
        }
        mPartsExamined += waiting->second.size();
        pending->mMissing -= waiting->second.size();
        pending->mMissingByName.erase(waiting);
    }
    // Still waiting: the record stays in mPending, listed under its other missing names.
    if (pending->mMissing != 0) {
        return nullptr;
    }
    auto owned = mPending.find(pending);
    // The record leaves mPending before filling. If FillComposite refuses, the record and its
    // composite are destroyed when record goes out of scope.
    std::unique_ptr<PendingComposite> record = std::move(owned->second);
    mPending.erase(owned);
    if (!FillComposite(*record->mComposite, record->mName, record->mLabel, record->mParts)) {
        return nullptr;
    }
    compositeName = record->mName;
    // Ownership passes to the caller, which enters the template under compositeName.
    return record->mComposite.release();
}

}  // namespace Lumo::Ext
