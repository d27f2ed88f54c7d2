#include "tree/TreeGrower.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Random.h"
#include "engine/core/ScalarMath.h"

TreeGrower::TreeGrower(Tree& grownTree)
    : tree(grownTree),
      parameters(grownTree.parameters),
      sproutListHead(kNoFigure),
      densityDivisor(1.0f),
      densityNodeCount(-1),
      density(0.0f),
      ageFactor(0.0f),
      lengthGrowth{},
      hasUnlinkedSegments(false),
      twistRotation(grownTree.parameters.twistAngle) {}

void TreeGrower::Run() {
    tree.state = TreeState::Generating;
    tree.AllocateNodePool();
    Random::Seed(static_cast<std::uint32_t>(parameters.seed));
    PlaceRoot();
    PrepareFigures();

    const float requestedTime = parameters.growthTime;
    const int stepCount = TruncateToInt(requestedTime + 0.9999f);
    // From here on growthTime holds the current age of the tree.
    parameters.growthTime = 0.1f;
    for (int step = 0; step < stepCount; ++step) RunStep(requestedTime, step);

    CountStatistics();
    tree.state = TreeState::Generated;
}

void TreeGrower::PlaceRoot() {
    const float lean = parameters.bendAngle * 0.5f;
    TreeNode& root = tree.root;
    root.direction = Vec3(-Sin(lean), Cos(lean), 0.0f);
    root.restDirection = root.direction;
    root.sideAxis = Cross(root.direction, Vec3(1.0f, 0.0f, 0.0f));
}

void TreeGrower::RunStep(float requestedTime, int stepIndex) {
    float stepTime = requestedTime - static_cast<float>(stepIndex);
    if (stepTime > 1.0f) stepTime = 1.0f;
    float age = Age() + stepTime;
    if (age < 0.1f) age = 0.1f;
    if (age > 500.0f) age = 500.0f;
    parameters.growthTime = age;

    const float exponent = static_cast<float>(std::log(static_cast<double>(age + 10.0f)));
    densityDivisor = Pow(static_cast<float>(parameters.maxChildren), exponent);
    densityNodeCount = -1;
    // Growth of an older segment per step, by its child count (0 ... 8).
    for (int children = 0; children <= kTreeNodeMaxChildren; ++children) {
        lengthGrowth[children] = Max(0.01f, static_cast<float>(children) - 0.8f) /
                                 static_cast<float>(parameters.maxChildren) * parameters.segmentLength / age;
    }
    ageFactor = (1.0f / Sqrt(age + 1.0f)) * 2.5f;

    SproutPass();
    tree.centreSum = TreeCentreSum{0.0f, 0.0f};
    if (hasUnlinkedSegments) {
        GeometryPass();
        ThicknessPass();
    } else {
        BendAndThickenFromTips();
        PlaceInPreOrder();
    }
}

// --- Figures of the segments ------------------------------------------------

std::int32_t TreeGrower::FigureIndex(const TreeNode* node) const {
    if (node == &tree.root) return 0;
    return static_cast<std::int32_t>(node - tree.nodePool) + 1;
}

TreeNode* TreeGrower::NodeAt(std::int32_t index) const { return index == 0 ? &tree.root : &tree.nodePool[index - 1]; }

TreeGrower::NodeFigures& TreeGrower::FiguresOf(const TreeNode* node) {
    return figures[static_cast<std::size_t>(FigureIndex(node))];
}

// Entry 0 is the root, entry i + 1 pool segment i. A tree grown before keeps
// its segments, so their figures are rebuilt from the links: parents come
// before their children in the pool.
void TreeGrower::PrepareFigures() {
    figures.reset(new NodeFigures[static_cast<std::size_t>(tree.nodePoolCapacity) + 1]);
    figures[0] = NodeFigures{0, 1, 0, kNoFigure, kNoFigure, false, false};
    preOrderNext.reset(new std::int32_t[static_cast<std::size_t>(tree.nodePoolCapacity) + 1]);
    for (int i = 0; i < tree.nodeCount; ++i) {
        TreeNode* node = &tree.nodePool[i];
        RecordDepthFigures(node);
        FiguresOf(node).linked = IsLinked(node);
        if (!FiguresOf(node).linked) hasUnlinkedSegments = true;
    }
    for (int i = tree.nodeCount - 1; i >= -1; --i) {
        TreeNode* node = i >= 0 ? &tree.nodePool[i] : &tree.root;
        FiguresOf(node).firstChildChain = node->childCount > 0 ? FiguresOf(node->children[0]).firstChildChain + 1 : 0;
    }
    LinkPreOrderFromWalk();
    LinkSproutListFromWalk();
}

// The weighted depth only grows from a segment to its children, so the
// segments below maxDepth hang together from the root; their post-order is
// the order of the sprout pass.
void TreeGrower::LinkSproutListFromWalk() {
    sproutListHead = kNoFigure;
    std::int32_t previous = kNoFigure;
    WalkPostOrderWhere(
        &tree.root, stack, [this](TreeNode* node) { return FiguresOf(node).weightedDepth < parameters.maxDepth; },
        [this, &previous](TreeNode* node) {
            const std::int32_t index = FigureIndex(node);
            NodeFigures& own = figures[index];
            own.inSproutList = true;
            own.sproutPrevious = previous;
            own.sproutNext = kNoFigure;
            if (previous != kNoFigure)
                figures[previous].sproutNext = index;
            else
                sproutListHead = index;
            previous = index;
        });
}

// A new segment is its parent's last child and has no children yet, so in
// post-order it comes directly before its parent.
void TreeGrower::EnterSproutList(TreeNode* node) {
    NodeFigures& own = FiguresOf(node);
    own.inSproutList = false;
    if (!own.linked || own.weightedDepth >= parameters.maxDepth) return;
    const std::int32_t parentIndex = FigureIndex(node->parent);
    NodeFigures& parent = figures[parentIndex];
    if (!parent.inSproutList) return;
    const std::int32_t index = FigureIndex(node);
    own.inSproutList = true;
    own.sproutNext = parentIndex;
    own.sproutPrevious = parent.sproutPrevious;
    if (parent.sproutPrevious != kNoFigure)
        figures[parent.sproutPrevious].sproutNext = index;
    else
        sproutListHead = index;
    parent.sproutPrevious = index;
}

void TreeGrower::LinkPreOrderFromWalk() {
    std::int32_t previous = kNoFigure;
    WalkPreOrder(&tree.root, stack, [this, &previous](TreeNode* node) {
        const std::int32_t index = FigureIndex(node);
        if (previous != kNoFigure) preOrderNext[previous] = index;
        previous = index;
    });
    preOrderNext[previous] = 0;
}

// Keeps the pre-order list in step with a segment just linked into the last
// used slot of its parent: a continuation follows its parent directly, a
// side branch follows the last segment of the subtree in the slot before.
void TreeGrower::RecordPreOrderLink(TreeNode* parent, TreeNode* child) {
    TreeNode* before = parent;
    const int slot = parent->childCount - 1;
    if (slot > 0) {
        before = parent->children[slot - 1];
        while (before->childCount > 0) before = before->children[before->childCount - 1];
    }
    const std::int32_t previous = FigureIndex(before);
    const std::int32_t index = FigureIndex(child);
    preOrderNext[index] = preOrderNext[previous];
    preOrderNext[previous] = index;
}

void TreeGrower::RecordDepthFigures(TreeNode* node) {
    NodeFigures& own = FiguresOf(node);
    const NodeFigures& parent = FiguresOf(node->parent);
    own.weightedDepth = parent.weightedDepth + node->level / 2 + 1;
    own.branchPosition = node->parent->level == node->level ? parent.branchPosition + 1 : 1;
    own.firstChildChain = 0;
}

// A segment that has become slot 0 of a childless parent lengthens the
// first-child chain of the parent and of every segment whose chain runs
// through it.
void TreeGrower::RecordFirstChildLink(TreeNode* parent, TreeNode* child) {
    if (parent == nullptr || parent->childCount != 1 || parent->children[0] != child) return;
    TreeNode* node = parent;
    while (true) {
        ++FiguresOf(node).firstChildChain;
        TreeNode* up = node->parent;
        if (up == nullptr || up->childCount <= 0 || up->children[0] != node) break;
        node = up;
    }
}

// --- Sprout pass -------------------------------------------------------------

// The weighted depth only grows from a segment to its children, so once a
// segment has reached maxDepth nothing below it can sprout or draw: the pass
// leaves such subtrees out and visits the rest in the same order.
void TreeGrower::SproutPass() {
    // Segments added while a segment is visited enter the list before it,
    // so the pass does not reach them.
    std::int32_t index = sproutListHead;
    while (index != kNoFigure) {
        TreeNode* node = NodeAt(index);
        TrySprouting(node);
        const std::int32_t next = figures[index].sproutNext;
        // childCount never falls and a full segment gains no children, so
        // it would return without a draw in every later pass.
        if (node->childCount >= parameters.maxChildren) LeaveSproutList(index);
        index = next;
    }
}

void TreeGrower::LeaveSproutList(std::int32_t index) {
    NodeFigures& own = figures[index];
    if (own.sproutPrevious != kNoFigure)
        figures[own.sproutPrevious].sproutNext = own.sproutNext;
    else
        sproutListHead = own.sproutNext;
    if (own.sproutNext != kNoFigure) figures[own.sproutNext].sproutPrevious = own.sproutPrevious;
    own.inSproutList = false;
}

void TreeGrower::TrySprouting(TreeNode* node) {
    // The number of attempts is fixed when the visit begins, even though
    // each successful attempt adds a child.
    const int attempts = parameters.maxChildren - node->childCount;
    if (attempts <= 0) return;
    // Positions, centre sums and the segment's level do not change during
    // the pass.
    const float alignment = Alignment(node);
    const float levelFactor = LevelFactor(node->level);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (!DecideSprouting(node, alignment, levelFactor)) continue;
        if (node->childCount <= 0)
            Extend(node, 1);
        else
            Sprout(node, node->childCount);
    }
}

bool TreeGrower::DecideSprouting(const TreeNode* node, float alignment, float levelFactor) {
    const NodeFigures& own = FiguresOf(node);
    if (own.weightedDepth >= parameters.maxDepth) return false;  // decided without a draw

    const int position = own.branchPosition;
    float share;
    if (node->childCount > 0)
        share = static_cast<float>(position) / static_cast<float>(position + own.firstChildChain);
    else
        share = 1.0f / static_cast<float>(position);
    const float shape = share * share * 0.9f + 0.1f;
    const float balance = Balance(alignment);

    const float r = Random::NextFloat();
    // (1 / sqrt(age + 1)) * 2.5 * levelFactor * balance * shape * 2, left to right.
    const float probability = ageFactor * levelFactor * balance * shape * 2.0f;
    return probability > r;
}

float TreeGrower::LevelFactor(int level) {
    if (level < 0) return IntegerPower(parameters.levelDecay, level);
    while (static_cast<int>(levelFactors.size()) <= level)
        levelFactors.push_back(IntegerPower(parameters.levelDecay, static_cast<int>(levelFactors.size())));
    return levelFactors[static_cast<std::size_t>(level)];
}

// How far a segment leans the same way as the whole tree. Positions and
// centre sums are those of the previous geometry pass.
float TreeGrower::Alignment(const TreeNode* node) const {
    const float x = node->position.x;
    const float z = node->position.z;
    return (tree.centreSum.x * x + tree.centreSum.z * z) / Max(1.0f, x * x + z * z);
}

// Segments leaning with the tree sprout less, the more so the denser the
// tree; a NaN balance (the spruce's second step) clamps to 1.5.
float TreeGrower::Balance(float alignment) {
    // The density changes only when a segment is added.
    if (tree.nodeCount != densityNodeCount) {
        densityNodeCount = tree.nodeCount;
        density = static_cast<float>(tree.nodeCount) / densityDivisor;
    }
    float balance = 1.0f - density * alignment * 0.05f;
    if (!(balance < 1.5f)) balance = 1.5f;
    return Max(0.1f, balance);
}

TreeNode* TreeGrower::NewSegment(TreeNode* parent) {
    TreeNode* node = tree.AllocateNode(parent);
    if (node == nullptr) return nullptr;
    NodeFigures& own = FiguresOf(node);
    own.linked = parent != nullptr && parent->childCount > 0 && parent->children[parent->childCount - 1] == node;
    own.inSproutList = false;
    if (own.linked) {
        RecordFirstChildLink(parent, node);
        RecordPreOrderLink(parent, node);
    } else {
        preOrderNext[FigureIndex(node)] = 0;
        hasUnlinkedSegments = true;
    }
    return node;
}

bool TreeGrower::IsLinked(const TreeNode* node) {
    const TreeNode* parent = node->parent;
    if (parent == nullptr) return false;
    for (int slot = 0; slot < parent->childCount; ++slot) {
        if (parent->children[slot] == node) return true;
    }
    return false;
}

// Appends a chain of continuation segments below parent.
void TreeGrower::Extend(TreeNode* parent, int minimumCount) {
    const float age = Age();
    const float countDraw = Random::NextFloat();
    int count = TruncateToInt(2.0f / age + static_cast<float>(minimumCount) - countDraw * parameters.randomness);
    if (count < minimumCount) count = minimumCount;

    while (count >= 1) {
        TreeNode* node = NewSegment(parent);
        if (node == nullptr) return;

        const float angleDraw = Random::NextFloat();
        const float angle = (angleDraw - 0.5f) * (parameters.randomness * kPi) + parameters.bendAngle;
        const Vec3 bendAxis = Cross(parent->sideAxis, parent->restDirection);
        Vec3 flattened = parent->restDirection;
        flattened.y = flattened.y / (static_cast<float>(parent->level) * parameters.flattening + 1.0f);
        flattened.Normalize();

        // Both rotations by the bend share one sine and cosine, and every
        // twist the ones of twistAngle: the same values, computed once.
        const RotationAngle bend(angle);
        node->direction = Normalized(RotateAboutAxis(flattened, bend, bendAxis));
        node->restDirection = node->direction;
        const Vec3 twisted = RotateAboutAxis(parent->sideAxis, twistRotation, parent->direction);
        node->sideAxis = Normalized(RotateAboutAxis(twisted, bend, bendAxis));

        const float birthDraw = Random::NextFloat();
        node->birthTime = birthDraw * 0.2f + (std::trunc(age - 0.00001f) + 0.3f);
        node->level = parent->level;
        node->thickness = 0.0f;
        RecordDepthFigures(node);
        EnterSproutList(node);

        parent = node;
        --count;
    }
}

// Starts side branch number branchIndex of parent and its first chain.
void TreeGrower::Sprout(TreeNode* parent, int branchIndex) {
    TreeNode* node = NewSegment(parent);
    if (node == nullptr) return;

    Vec3 flattened = parent->sideAxis;
    flattened.y = flattened.y / (static_cast<float>(parent->level) * parameters.flattening + 1.0f);
    flattened.Normalize();
    const float around = static_cast<float>(branchIndex) * kTwoPi / static_cast<float>(parameters.maxChildren) + kPi;
    node->direction = Normalized(RotateAboutAxis(flattened, around, parent->restDirection));
    node->sideAxis = Cross(node->direction, parent->restDirection);

    const float tiltDraw = Random::NextFloat();
    const float tilt = (tiltDraw - 0.5f) * (parameters.randomness * kPi) + parameters.branchAngle;
    node->direction = RotateAboutAxis(node->direction, tilt, node->sideAxis);
    node->restDirection = node->direction;
    node->birthTime = std::trunc(Age()) - 0.00001f;
    node->level = parent->level + 1;
    node->thickness = 0.0f;
    RecordDepthFigures(node);
    EnterSproutList(node);

    Extend(node, 0);
}

// --- Geometry and thickness --------------------------------------------------

// Pre-order, so a parent is placed before its children and the float sums
// of the centre add up in the one order that counts; the walk follows the
// pre-order list instead of a stack.
void TreeGrower::GeometryPass() {
    std::int32_t index = 0;
    do {
        TreeNode* node = NodeAt(index);
        PlaceOnParent(node);
        AddToCentreSum(node);
        BendAndLengthen(node);
        index = preOrderNext[index];
    } while (index != 0);
}

void TreeGrower::PlaceOnParent(TreeNode* node) {
    if (node->parent != nullptr)
        node->position = node->parent->direction * node->parent->length + node->parent->position;
}

void TreeGrower::AddToCentreSum(const TreeNode* node) {
    tree.centreSum.x += node->position.x;
    tree.centreSum.z += node->position.z;
}

void TreeGrower::BendAndLengthen(TreeNode* node) {
    const float age = Age();
    const float ownAge = age - node->birthTime;
    Vec3 bent = node->restDirection;
    bent += Vec3(0.0f, -1.0f / (node->thickness * 20.0f + parameters.stiffness), 0.0f);
    node->direction = Normalized(bent);

    if (ownAge < 1.0f) {
        node->length = Max(0.03f, ownAge) * (parameters.segmentLength * 0.25f);
    } else {
        // max(0.01, childCount - 0.8) / maxChildren * segmentLength / age,
        // evaluated once per step for each child count.
        node->length = lengthGrowth[node->childCount] + node->length;
    }
}

void TreeGrower::ThicknessPass() {
    WalkPostOrder(&tree.root, stack, [this](TreeNode* node) { UpdateThickness(node); });
}

// The geometry and thickness passes of a tree whose segments are all linked,
// in an order that gives the same figures with fewer walks. Bending and
// lengthening read only the segment's own fields (its thickness still that
// of the last step), and every child follows its parent in the pool, so one
// run from the last segment to the root can bend, lengthen and then thicken
// each segment. Placing needs the parents' new directions and lengths and
// the centre sums the pre-order, so it comes after.
void TreeGrower::BendAndThickenFromTips() {
    for (int i = tree.nodeCount - 1; i >= 0; --i) {
        BendAndLengthen(&tree.nodePool[i]);
        UpdateThickness(&tree.nodePool[i]);
    }
    BendAndLengthen(&tree.root);
    UpdateThickness(&tree.root);
}

void TreeGrower::PlaceInPreOrder() {
    std::int32_t index = 0;
    do {
        TreeNode* node = NodeAt(index);
        PlaceOnParent(node);
        AddToCentreSum(node);
        index = preOrderNext[index];
    } while (index != 0);
}

// Pipe model: the cross sections of the children add up; a tip carries a
// small section of its own.
void TreeGrower::UpdateThickness(TreeNode* node) {
    float sum = node->childCount == 0 ? node->length * 0.001f : 0.0f;
    // Slots from childCount on are always empty.
    for (int slot = 0; slot < node->childCount; ++slot) {
        const TreeNode* child = node->children[slot];
        sum = child->thickness * child->thickness + sum;
    }
    node->thickness = Sqrt(sum) * parameters.radiusFactor;
}

void TreeGrower::CountStatistics() {
    tree.leafCount = 0;
    tree.levelCount = 0;
    tree.levelRangeCount = 0;
    tree.centreSum = TreeCentreSum{0.0f, 0.0f};
    WalkPostOrder(&tree.root, stack, [this](TreeNode* node) {
        // A zero thickness divides to infinity and so gives the factor 1.
        const float thinness = 0.05f / node->thickness;
        const float factor = thinness < 1.0f ? thinness : 1.0f;
        const int leaves = TruncateToInt(parameters.leafDensity * factor);
        if (leaves > 0) tree.leafCount += leaves;
        if (node->level + 1 > tree.levelCount) tree.levelCount = node->level + 1;
    });
}
