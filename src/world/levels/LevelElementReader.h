#pragma once

#include "world/levels/LevelDesc.h"

class TiXmlElement;

namespace Lumo {

class LevelKindCatalog;

// Builds a LevelDesc from one "Level" element of "properties\levels.xml".
// Pest and falling item names are looked up in the kind catalogue; names no
// kind has are skipped.
LevelDesc ReadLevelElement(const TiXmlElement& level, LevelKindCatalog& kinds);

// Reads the "Event" children of the parent into the list, only while the list
// is empty. Each "time" is a delay since the previous "Event" of any kind; an
// event with a "pest" attribute, known or not, restarts the running delay, so
// a known pest's entry holds the delay since the list's previous event.
void ReadPestEvents(const TiXmlElement& parent, LevelKindCatalog& kinds,
                    std::vector<PestEvent>& events);

}  // namespace Lumo
