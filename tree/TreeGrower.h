#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tree/Tree.h"
#include "tree/TreeTraversal.h"

// Runs one Generate of a tree: the fixed schedule of growth steps (sprout,
// geometry and thickness passes) and the closing statistics. It draws from
// the process-wide random source in a fixed order, which is what makes a
// tree reproducible.
class TreeGrower {
public:
    explicit TreeGrower(Tree& tree);
    void Run();

private:
    // Figures of a segment that the sprouting decision would otherwise find
    // by walking the tree; kept up to date as segments are added.
    struct NodeFigures {
        int weightedDepth;    // sum of level / 2 + 1 from the segment up to, not including, the root
        int branchPosition;   // 1-based position along its branch
        int firstChildChain;  // steps along child slot 0 down to a segment without children
        // The sprout list: the segments that can still sprout (linked below
        // the root, below maxDepth and, once visited, with a free child
        // slot), doubly linked in post-order by figure index; kNoFigure ends it.
        std::int32_t sproutPrevious;
        std::int32_t sproutNext;
        bool inSproutList;
        bool linked;  // held in a child slot of its parent
    };

    // Figure index 0 is the root, index i + 1 pool segment i. The passes
    // follow their lists by index, so a step costs one load per segment.
    static constexpr std::int32_t kNoFigure = -1;
    std::int32_t FigureIndex(const TreeNode* node) const;
    TreeNode* NodeAt(std::int32_t index) const;
    NodeFigures& FiguresOf(const TreeNode* node);
    void PrepareFigures();
    void RecordDepthFigures(TreeNode* node);
    void RecordFirstChildLink(TreeNode* parent, TreeNode* child);
    void RecordPreOrderLink(TreeNode* parent, TreeNode* child);
    void LinkPreOrderFromWalk();
    void LinkSproutListFromWalk();
    void EnterSproutList(TreeNode* node);
    void LeaveSproutList(std::int32_t index);

    void PlaceRoot();
    void RunStep(float requestedTime, int stepIndex);

    void SproutPass();
    void TrySprouting(TreeNode* node);
    bool DecideSprouting(const TreeNode* node, float alignment, float levelFactor);
    float Alignment(const TreeNode* node) const;
    float Balance(float alignment);
    void Extend(TreeNode* parent, int minimumCount);
    void Sprout(TreeNode* parent, int branchIndex);
    TreeNode* NewSegment(TreeNode* parent);
    static bool IsLinked(const TreeNode* node);

    void GeometryPass();
    void PlaceOnParent(TreeNode* node);
    void AddToCentreSum(const TreeNode* node);
    void BendAndLengthen(TreeNode* node);
    void ThicknessPass();
    void BendAndThickenFromTips();
    void PlaceInPreOrder();
    void UpdateThickness(TreeNode* node);
    void CountStatistics();

    float Age() const { return parameters.growthTime; }
    float LevelFactor(int level);

    Tree& tree;
    TreeParameters& parameters;
    std::unique_ptr<NodeFigures[]> figures;
    // Next linked segment in pre-order by figure index; 0 (the root, which
    // follows nothing) after the last. Kept apart from the figures so the
    // geometry pass walks a small array.
    std::unique_ptr<std::int32_t[]> preOrderNext;
    std::int32_t sproutListHead;
    TreeTraversalStack stack;
    // Terms of the sprouting decision that stay fixed for one step:
    // maxChildren ^ ln(age + 10), and 1 / sqrt(age + 1) * 2.5.
    float densityDivisor;
    std::int32_t densityNodeCount;  // nodeCount the cached density belongs to
    float density;                  // nodeCount / densityDivisor
    float ageFactor;
    float lengthGrowth[kTreeNodeMaxChildren + 1];
    // levelDecay ^ level by level, filled on first use.
    std::vector<float> levelFactors;
    // Set once a segment could not be linked to its full parent; such a
    // segment and its chain are outside every walk from the root.
    bool hasUnlinkedSegments;
    // Sine and cosine of the side-axis twist of every continuation segment.
    RotationAngle twistRotation;
};
