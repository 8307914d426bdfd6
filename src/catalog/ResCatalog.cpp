#include "catalog/ResCatalog.h"

#include <cstring>
#include <map>
#include <mutex>

#include "assets/ResourceManager.h"

namespace Lumo {
namespace ResCatalog {
namespace {

struct NameLess {
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// The lazily built maps. The lock makes a first lookup from two threads at
// once build each map once, and keeps a rebuild from being read half-made.
std::mutex gMapLock;
std::map<const char*, int, NameLess> gNameMap;
std::map<ResourceValue, int> gValueMap;
// Set by every binder before its first and after its last write, so a value
// lookup made while a binder runs is rebuilt once the binder has finished.
std::atomic<bool> gValueMapStale{false};
// Counts the times the value map was marked stale: a caller that keeps names
// found by value knows from it when they may have changed.
std::atomic<uint64_t> gBindingGeneration{0};

void MarkValuesStale() {
    gValueMapStale = true;
    ++gBindingGeneration;
}

ResourceValue ReadGlobal(const GlobalEntry& entry) {
    switch (entry.kind) {
        case ResKind::Image:
            return reinterpret_cast<ResourceValue>(
                static_cast<std::atomic<Image*>*>(entry.global)->load());
        case ResKind::Font:
            return reinterpret_cast<ResourceValue>(
                static_cast<std::atomic<Font*>*>(entry.global)->load());
        case ResKind::Sound:
            return static_cast<std::atomic<int>*>(entry.global)->load();
    }
    return 0;
}

// Whether the global's value stands for no resource of its kind.
bool HoldsNothing(const GlobalEntry& entry, ResourceValue held) {
    return held == (entry.kind == ResKind::Sound ? kNoSound : 0);
}

void ClearGlobal(const GlobalEntry& entry) {
    switch (entry.kind) {
        case ResKind::Image:
            static_cast<std::atomic<Image*>*>(entry.global)->store(nullptr);
            break;
        case ResKind::Font:
            static_cast<std::atomic<Font*>*>(entry.global)->store(nullptr);
            break;
        case ResKind::Sound:
            static_cast<std::atomic<int>*>(entry.global)->store(kNoSound);
            break;
    }
}

// Stores one name's resource from the manager; throws ResourceManagerException
// when the manager does not hold it loaded.
void BindOne(ResourceManager& manager, int id) {
    const GlobalEntry& entry = kGlobals[id];
    const std::string name = kNames[id];
    switch (entry.kind) {
        case ResKind::Image: {
            ImageHandle handle = manager.GetImageThrow(name);
            // The global borrows the picture; the manager keeps its use.
            static_cast<std::atomic<Image*>*>(entry.global)->store(handle.GetImage());
            break;
        }
        case ResKind::Sound:
            static_cast<std::atomic<int>*>(entry.global)->store(manager.GetSoundThrow(name));
            break;
        case ResKind::Font:
            static_cast<std::atomic<Font*>*>(entry.global)->store(manager.GetFontThrow(name));
            break;
    }
}

bool GroupBindsId(const GroupBinding& binding, int id) {
    for (int i = 0; i < binding.count; ++i)
        if (binding.ids[i] == id)
            return true;
    return false;
}

}  // namespace

int GetIdByName(const char* name) {
    if (name == nullptr)
        return kNumResources;
    std::lock_guard<std::mutex> lock(gMapLock);
    if (gNameMap.empty())
        for (int id = 0; id < kNumResources; ++id)
            gNameMap.emplace(kNames[id], id);
    auto found = gNameMap.find(name);
    return found == gNameMap.end() ? kNumResources : found->second;
}

int GetIdByResource(ResourceValue value) {
    std::lock_guard<std::mutex> lock(gMapLock);
    if (gValueMapStale.exchange(false)) {
        gValueMap.clear();
        for (int id = 0; id < kNumResources; ++id) {
            const ResourceValue held = ReadGlobal(kGlobals[id]);
            if (!HoldsNothing(kGlobals[id], held))
                gValueMap[held] = id;
        }
    }
    auto found = gValueMap.find(value);
    return found == gValueMap.end() ? kNumResources : found->second;
}

int GetIdByResource(const void* resource) {
    // A null picture or font is no resource, even while a sound holds id 0.
    if (resource == nullptr)
        return kNumResources;
    return GetIdByResource(reinterpret_cast<ResourceValue>(resource));
}

ResourceValue GetResourceById(int id) {
    if (static_cast<unsigned>(id) >= static_cast<unsigned>(kNumResources))
        return 0;
    return ReadGlobal(kGlobals[id]);
}

const char* GetNameById(int id) {
    if (static_cast<unsigned>(id) >= static_cast<unsigned>(kNumResources))
        return "";
    return kNames[id];
}

const char* GetNameByResource(ResourceValue value) {
    return GetNameById(GetIdByResource(value));
}

const char* GetNameByResource(const void* resource) {
    return GetNameById(GetIdByResource(resource));
}

uint64_t GetBindingGeneration() {
    return gBindingGeneration.load();
}

bool BindGroup(ResourceManager* manager, const GroupBinding& binding) {
    MarkValuesStale();
    bool bound = true;
    try {
        for (int i = 0; i < binding.count; ++i)
            BindOne(*manager, binding.ids[i]);
    } catch (const ResourceManagerException&) {
        bound = false;
    }
    MarkValuesStale();
    return bound;
}

const GroupBinding* FindGroupBinding(const std::string& group) {
    for (const GroupBinding& binding : kGroupBindings)
        if (group == binding.group)
            return &binding;
    return nullptr;
}

Binder FindBinder(const std::string& group) {
    for (int i = 0; i < kNumGroups; ++i)
        if (group == kGroupBindings[i].group)
            return kBinders[i];
    return nullptr;
}

void DeleteGroupResources(ResourceManager* manager, const std::string& group) {
    manager->DeleteResources(group);
    const GroupBinding* deleted = FindGroupBinding(group);
    if (deleted == nullptr)
        return;
    MarkValuesStale();
    for (int i = 0; i < deleted->count; ++i) {
        const int id = deleted->ids[i];
        bool boundElsewhere = false;
        for (const GroupBinding& other : kGroupBindings)
            if (&other != deleted && manager->IsGroupLoaded(other.group) && GroupBindsId(other, id))
                boundElsewhere = true;
        if (!boundElsewhere)
            ClearGlobal(kGlobals[id]);
    }
    MarkValuesStale();
}

}  // namespace ResCatalog
}  // namespace Lumo
