#pragma once

// The resource catalog: every named resource of the game by id (0..1410), by
// name and through its global. The tables, the globals and the eight group
// binders are generated at build time (tools/catalogen) into
// "catalog/ResCatalogTables.h"; the lookups live in ResCatalog.cpp.
//
// Globals are atomics so that the main thread may read them while a binder
// on the loading thread writes them; each converts to its plain type
// (Image*, Font*, int) where it is read.

#include <atomic>
#include <cstdint>
#include <string>

namespace Lumo {

class Font;
class Image;
class ResourceManager;

namespace ResCatalog {

enum class ResKind : uint8_t { Image, Sound, Font };

// One entry of the global table: the kind and the global it designates
// (std::atomic<Image*>, std::atomic<int> or std::atomic<Font*>).
struct GlobalEntry {
    ResKind kind;
    void* global;
};

// The ids one group's binder binds, in its visiting order.
struct GroupBinding {
    const char* group;
    const int* ids;
    int count;
};

// A binder: binds the group's names from the manager that has just loaded it;
// false (the manager holds the error text) when a name is missing.
using Binder = bool (*)(ResourceManager* manager);

// What a sound global holds while no sound is bound to it (before its
// group's binder runs and after its group is unloaded). Sound id 0 is a real
// sound, the first the sound manager hands out; an image or font global
// holds null instead.
constexpr int kNoSound = -1;

}  // namespace ResCatalog
}  // namespace Lumo

#include "catalog/ResCatalogTables.h"

namespace Lumo {
namespace ResCatalog {

// A value held by a global, as one pointer-sized word.
using ResourceValue = intptr_t;

// The id of a name (exact, case-sensitive), or kNumResources.
int GetIdByName(const char* name);
// The id whose global holds the value (the highest such id), or
// kNumResources. Globals holding no resource (null, kNoSound) are never
// found; a sound id is a value like any other, 0 included.
int GetIdByResource(ResourceValue value);
// The same for an image or font: null always answers kNumResources.
int GetIdByResource(const void* resource);
// The global's current value; the id must lie in 0..kNumResources - 1, any
// other id answers 0.
ResourceValue GetResourceById(int id);
// The name of the id; "" for any id outside 0..kNumResources - 1.
const char* GetNameById(int id);
// The name of the id that GetIdByResource answers, or "".
const char* GetNameByResource(ResourceValue value);
const char* GetNameByResource(const void* resource);
// Changes whenever a binding or unbinding may have changed what the two
// lookups by value answer.
uint64_t GetBindingGeneration();

// Binds the ids of a group from the manager (the binders' shared body).
bool BindGroup(ResourceManager* manager, const GroupBinding& binding);
// The binding of a group by name, or null.
const GroupBinding* FindGroupBinding(const std::string& group);
// The binder of a group by name, or null.
Binder FindBinder(const std::string& group);
// Unloads the group in the manager and clears the globals the group binds
// that no group still loaded in the manager binds as well.
void DeleteGroupResources(ResourceManager* manager, const std::string& group);

}  // namespace ResCatalog
}  // namespace Lumo
