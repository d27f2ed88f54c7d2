#pragma once

#include <memory>

#include "tree/Tree.h"
#include "tree/TreeTraversal.h"

// Runs one Generate of a tree: the fixed schedule of growth steps (sprout,
// geometry and thickness passes) and the closing statistics. It draws from
// the process-wide random source in a fixed order, which is what makes a
// tree reproducible.
class TreeGrower
{
public:
    explicit TreeGrower(Tree& tree);
    void Run();

private:
    // Figures of a segment that the sprouting decision would otherwise find
    // by walking the tree; kept up to date as segments are added.
    struct NodeFigures
    {
        int weightedDepth;    // sum of level / 2 + 1 from the segment up to, not including, the root
        int branchPosition;   // 1-based position along its branch
        int firstChildChain;  // steps along child slot 0 down to a segment without children
    };

    NodeFigures& FiguresOf(const TreeNode* node);
    void PrepareFigures();
    void RecordDepthFigures(TreeNode* node);
    void RecordFirstChildLink(TreeNode* parent, TreeNode* child);

    void PlaceRoot();
    void RunStep(float requestedTime, int stepIndex);

    void SproutPass();
    void TrySprouting(TreeNode* node);
    bool DecideSprouting(const TreeNode* node);
    float Balance(const TreeNode* node) const;
    void Extend(TreeNode* parent, int minimumCount);
    void Sprout(TreeNode* parent, int branchIndex);
    TreeNode* NewSegment(TreeNode* parent);

    void GeometryPass();
    void UpdateGeometry(TreeNode* node);
    void ThicknessPass();
    void UpdateThickness(TreeNode* node);
    void CountStatistics();

    float Age() const { return parameters.growthTime; }

    Tree& tree;
    TreeParameters& parameters;
    std::unique_ptr<NodeFigures[]> figures;
    TreeTraversalStack stack;
    // maxChildren ^ ln(age + 10), fixed for one step.
    float densityDivisor;
};
