/*
 * Grows a Tree the slow, direct way so tests can compare the engine's generator with it bit for
 * bit. Run seeds the shared Random source and aims the root, then for each step of requested time
 * advances the age held in p.growthTime, walks the tree post-order offering each segment children
 * through Decide, Extend and Sprout, walks pre-order to place segments and set lengths, and walks
 * post-order again to sum thickness from the tips up. Draws come from one sequential source, so
 * the order of walks and draws decides every later segment.
 */
#include "ReferenceGrowth.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Random.h"
#include "engine/core/ScalarMath.h"
#include "tree/Tree.h"

namespace {
// Run overwrites p.growthTime with the running age, which Age reads back, so the parameters are
// changed in place.
struct Book {
    Tree& tree;
    TreeParameters& p;

    float Age() const { return p.growthTime; }

    template <class F>
    void PostOrder(TreeNode* x, F& f) {
        for (int i = 0; i < x->childCount; ++i) PostOrder(x->children[i], f);
        f(x);
    }

    template <class F>
    void PreOrder(TreeNode* x, F& f) {
        f(x);
        for (int i = 0; i < x->childCount; ++i) PreOrder(x->children[i], f);
    }

    // Decides whether x gets one more child on this attempt; one random float is drawn, but only
    // once the depth check has passed.
    bool Decide(TreeNode* x) {
        int w = 0;
        // Depth weight: every segment on the way up, root excluded, adds level/2 + 1, so levels 0
        // and 1 count 1 and levels 2 and 3 count 2.
        for (TreeNode* n = x; n->parent != nullptr; n = n->parent) w += n->level / 2 + 1;
        if (w >= p.maxDepth) return false;
        int s = 1;
        // s counts x plus the unbroken run of ancestors on the same level.
        for (TreeNode* n = x; n->parent != nullptr && n->parent->level == n->level; n = n->parent) ++s;
        float q;
        if (x->childCount > 0) {
            int chain = 0;
            // Length of the first-child chain below x; q = s / (s + chain) falls as x's own
            // continuation grows longer.
            for (TreeNode* n = x; n->childCount > 0; n = n->children[0]) ++chain;
            q = static_cast<float>(s) / static_cast<float>(s + chain);
        } else {
            q = 1.0f / static_cast<float>(s);
        }
        // Maps q from [0, 1] to [0.1, 1].
        const float shape = q * q * 0.9f + 0.1f;
        const float e = static_cast<float>(std::log(static_cast<double>(Age() + 10.0f)));
        // The node count is compared with maxChildren raised to ln(age + 10); at age 0.1 the
        // exponent is about 2.31.
        const float density = static_cast<float>(tree.nodeCount) / std::pow(static_cast<float>(p.maxChildren), e);
        const float px = x->position.x;
        const float pz = x->position.z;
        float balance =
            1.0f - density * ((tree.centreSum.x * px + tree.centreSum.z * pz) / Max(1.0f, px * px + pz * pz)) * 0.05f;
        // Written as !(balance < 1.5) so a NaN balance is also set to 1.5; Max would pass a NaN
        // second argument through.
        if (!(balance < 1.5f)) balance = 1.5f;
        balance = Max(0.1f, balance);
        float levelFactor = 1.0f;
        {
            float base = p.levelDecay;
            // levelDecay^level by squaring from the lowest bit; level 3 multiplies in base, then
            // base squared.
            for (int n = x->level; n > 0; n >>= 1, base *= base)
                if (n & 1) levelFactor *= base;
        }
        const float r = Random::NextFloat();
        const float probability = (1.0f / std::sqrt(Age() + 1.0f)) * 2.5f * levelFactor * balance * shape * 2.0f;
        return probability > r;
    }

    void Extend(TreeNode* parent, int k0) {
        const float r = Random::NextFloat();
        // Segment count: 2/age + k0 minus a random share of randomness, truncated toward zero and
        // floored at k0; Sprout passes 0, a childless segment's first child passes 1.
        int k = static_cast<int>(2.0f / Age() + static_cast<float>(k0) - r * p.randomness);
        if (k < k0) k = k0;
        while (k >= 1) {
            TreeNode* n = tree.AllocateNode(parent);
            // A full pool ends the chain; segments already made stay.
            if (n == nullptr) return;
            const float angle = (Random::NextFloat() - 0.5f) * (p.randomness * kPi) + p.bendAngle;
            const Vec3 axis = Cross(parent->sideAxis, parent->restDirection);
            Vec3 d = parent->restDirection;
            // Dividing y by level * flattening + 1 flattens higher levels before bending.
            d.y = d.y / (static_cast<float>(parent->level) * p.flattening + 1.0f);
            d = Normalized(d);
            n->direction = Normalized(RotateAboutAxis(d, angle, axis));
            n->restDirection = n->direction;
            n->sideAxis = Normalized(
                RotateAboutAxis(RotateAboutAxis(parent->sideAxis, p.twistAngle, parent->direction), angle, axis));
            // Birth lands 0.3 to 0.5 past the whole part of the age; the small subtraction puts an
            // integer age such as 5.0 in the step below, 4.
            n->birthTime = Random::NextFloat() * 0.2f + (std::trunc(Age() - 0.00001f) + 0.3f);
            n->level = parent->level;
            n->thickness = 0.0f;
            // Each new segment parents the next, so the k segments form one chain on the parent's
            // level.
            parent = n;
            --k;
        }
    }

    void Sprout(TreeNode* parent, int i) {
        TreeNode* n = tree.AllocateNode(parent);
        if (n == nullptr) return;
        Vec3 v = parent->sideAxis;
        v.y = v.y / (static_cast<float>(parent->level) * p.flattening + 1.0f);
        v = Normalized(v);
        // Sprouts are spread evenly around the parent by slot index, offset by half a turn.
        const float around = static_cast<float>(i) * kTwoPi / static_cast<float>(p.maxChildren) + kPi;
        n->direction = Normalized(RotateAboutAxis(v, around, parent->restDirection));
        n->sideAxis = Cross(n->direction, parent->restDirection);
        const float tilt = (Random::NextFloat() - 0.5f) * (p.randomness * kPi) + p.branchAngle;
        n->direction = RotateAboutAxis(n->direction, tilt, n->sideAxis);
        n->restDirection = n->direction;
        n->birthTime = std::trunc(Age()) - 0.00001f;
        n->level = parent->level + 1;
        n->thickness = 0.0f;
        // With k0 = 0 the sprout may get no further segments when the count truncates to zero.
        Extend(n, 0);
    }

    void Run() {
        tree.state = TreeState::Generating;
        tree.AllocateNodePool();
        Random::Seed(static_cast<std::uint32_t>(p.seed));
        const float a = p.bendAngle * 0.5f;
        tree.root.direction = Vec3(-std::sin(a), std::cos(a), 0.0f);
        tree.root.restDirection = tree.root.direction;
        tree.root.sideAxis = Cross(tree.root.direction, Vec3(1.0f, 0.0f, 0.0f));
        const float g = p.growthTime;
        // Rounds up to whole steps: 12.37 gives 13 steps, the last adding 0.37; 0 gives none.
        const int steps = static_cast<int>(g + 0.9999f);
        // The age restarts at 0.1, so after Run p.growthTime holds 0.1 plus the requested time,
        // which a later call takes as its request.
        p.growthTime = 0.1f;
        for (int i = 0; i < steps; ++i) {
            float t = g - static_cast<float>(i);
            if (t > 1.0f) t = 1.0f;
            float age = p.growthTime + t;
            if (age < 0.1f) age = 0.1f;
            if (age > 500.0f) age = 500.0f;
            p.growthTime = age;

            auto sprout = [this](TreeNode* x) {
                // attempts is fixed before the loop, while childCount is reread each time to
                // choose between continuing and sprouting.
                const int attempts = p.maxChildren - x->childCount;
                for (int j = 0; j < attempts; ++j) {
                    if (Decide(x)) {
                        // A childless segment first gets its continuation in slot 0; later
                        // successes sprout side branches in the next slot.
                        if (x->childCount <= 0)
                            Extend(x, 1);
                        else
                            Sprout(x, x->childCount);
                    }
                }
            };
            // Children are offered segments before their parents; segments created in this walk
            // are not visited by it.
            PostOrder(&tree.root, sprout);

            // Rebuilt from this step's positions and read by Decide in the next step.
            tree.centreSum = TreeCentreSum{0.0f, 0.0f};
            auto geometry = [this](TreeNode* x) {
                // Pre-order makes the parent's position, direction and length for this step final
                // before the child reads them.
                if (x->parent != nullptr) x->position = x->parent->direction * x->parent->length + x->parent->position;
                tree.centreSum.x += x->position.x;
                tree.centreSum.z += x->position.z;
                const float own = Age() - x->birthTime;
                x->direction =
                    Normalized(x->restDirection + Vec3(0.0f, -1.0f / (x->thickness * 20.0f + p.stiffness), 0.0f));
                // Under one unit of age the length follows its own age; after that it gains a
                // share of segmentLength each step that grows with childCount and shrinks with
                // age.
                if (own < 1.0f)
                    x->length = Max(0.03f, own) * (p.segmentLength * 0.25f);
                else
                    x->length = Max(0.01f, static_cast<float>(x->childCount) - 0.8f) /
                                    static_cast<float>(p.maxChildren) * p.segmentLength / Age() +
                                x->length;
            };
            PreOrder(&tree.root, geometry);

            auto thickness = [this](TreeNode* x) {
                // Tips start from a small term taken from their length; a segment's thickness is
                // the root of its children's squared thickness, scaled by radiusFactor.
                float s = x->childCount == 0 ? x->length * 0.001f : 0.0f;
                for (int slot = 0; slot < kTreeNodeMaxChildren; ++slot)
                    if (x->children[slot] != nullptr)
                        s = x->children[slot]->thickness * x->children[slot]->thickness + s;
                x->thickness = std::sqrt(s) * p.radiusFactor;
            };
            PostOrder(&tree.root, thickness);
        }

        tree.leafCount = 0;
        tree.levelCount = 0;
        tree.levelRangeCount = 0;
        tree.centreSum = TreeCentreSum{0.0f, 0.0f};
        auto statistics = [this](TreeNode* x) {
            // Leaves scale with leafDensity and reach the full density where thickness is 0.05 or
            // less, including zero.
            const int n = static_cast<int>(p.leafDensity * std::fmin(1.0f, 0.05f / x->thickness));
            tree.leafCount += n > 0 ? n : 0;
            if (x->level + 1 > tree.levelCount) tree.levelCount = x->level + 1;
        };
        // levelCount ends as the highest level plus one.
        PostOrder(&tree.root, statistics);
        tree.state = TreeState::Generated;
    }
};
}  // namespace

void GrowByTheBook(Tree& tree) { Book{tree, tree.parameters}.Run(); }
