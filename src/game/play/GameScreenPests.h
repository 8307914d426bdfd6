#pragma once

#include <memory>

#include "game/shell/PlayScreenParts.h"

namespace Lumo {

class GameScreen;
class tnode_;

// The pest waves of one level of the play screen: the screen hears of the
// pests and tells where the pointer is.
std::unique_ptr<PlayPests> MakePlayScreenPests(GameScreen& screen);
// A tree shape is about to be deleted: no pest may keep it as its target.
void TellPestsOfRemovedNode(PlayPests& pests, tnode_* node);

}  // namespace Lumo
