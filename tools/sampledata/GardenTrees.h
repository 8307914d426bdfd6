#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Garden.h"

// The growing trees' phases as the generator plans them, and a picture of
// them grown, to look them over.
namespace SampleData {

// One shape of a phase file: its template, kind and picture, its place on its
// parent and the shapes on it.
struct TreeNode {
    int templateId = 0;
    int kind = 0;
    int id = 0;
    std::string image;
    float x = 0, y = 0, rot = 0;
    std::vector<TreeNode> children;
};

// A kind's phase roots, phase 0 first.
struct GrownTree {
    std::string kind;
    std::vector<TreeNode> phases;
};

// properties/tree_shapes.xml, properties/trees.xml and each kind's phase files
// under data/trees, from the catalogue's pictures; `trees` gets the phases.
bool MakeGardenTrees(OutputFolder& output, const CatalogNames& names, const PictureTable& pictures,
                     std::vector<GrownTree>& trees, std::string& error);

// The point of a tree part's picture that sits on its node (the trunk's foot,
// where a branch or leaf joins, the top of a fruit's stalk, a bud's foot);
// false for a picture whose pivot is its middle.
bool TreePivot(const std::string& name, const PictureRule& rule, float& x, float& y);

// Writes <prefix>_<kind>.png for every kind: the tree in each phase, its
// leaves open and its flowers and fruit out, drawn part by part in kind order
// as the game draws it.
bool WriteTreePreview(const std::string& prefix, const std::vector<GrownTree>& trees,
                      const PictureTable& pictures,
                      const std::function<Canvas(const std::string&)>& drawPicture);

}  // namespace SampleData
