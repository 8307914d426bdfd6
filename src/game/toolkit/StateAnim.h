#pragma once

#include <map>

namespace Lumo {

class Graphics;
class Image;

// Plays one of several animated images chosen by a state number, at a fixed
// top-left position. A state other than the loop state plays once and, on
// its last cel, hands over to the loop state, which repeats. The counter
// counts updates, so the images' frame delays are measured in updates.
//
// The owner sets the position, the images (borrowed from the resource
// catalog) and the loop state directly, then calls SetState; an owner that
// reuses it puts every field back to its initial value before filling it.
class StateAnim {
public:
    // The state asked for when it has an image; otherwise the one after the
    // current state, otherwise the smallest. Nothing changes without images.
    void SetState(int state);
    // One update: the counter grows, and a one-shot state that has reached
    // its last cel returns to the loop state.
    void Update();
    void Draw(Graphics& g);

    int mX = 0;
    int mY = 0;
    int mCounter = 0;
    int mCurrentState = 0;
    int mLoopState = -1;  // -1: none
    std::map<int, Image*> mImages;

private:
    Image* CurrentImage() const;
};

}  // namespace Lumo
