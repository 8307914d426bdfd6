#pragma once

// A game application that records its message boxes instead of showing them,
// answering each as a player who presses OK.

#include <string>
#include <vector>

#include "core/TextUtils.h"
#include "platform/dialogs/MessageBox.h"

namespace GameTest {

// Each box as "caption: text".
template <class Game>
class RecordedBoxes : public Game {
public:
    using Game::Game;

    int ShowMessageBoxWide(const std::wstring& text, const std::wstring& caption,
                           unsigned) override {
        boxes.push_back(Lumo::NarrowText(caption) + ": " + Lumo::NarrowText(text));
        return Lumo::Platform::DialogAnswer::Ok;
    }

    std::vector<std::string> boxes;
};

}  // namespace GameTest
