#pragma once

#include <string>

namespace Lumo {

// One "TreeShape" of the shape template file: which tree and phase it belongs
// to, what kind of tree part it makes and the picture that part shows.
struct ShapeTemplate {
    // The template of the special flower, which waits for a golden or money
    // leaf on its branch.
    static constexpr int kSpecialFlowerId = 8;

    int id = 0;
    std::string tree;
    int phase = -1;
    int kind = 6;  // 0 trunk .. 5 fruit; 6 in a blank template
    int var_id = 0;
    std::string image_id;
};

}  // namespace Lumo
