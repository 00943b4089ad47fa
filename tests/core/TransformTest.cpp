/*
 * Checks placement in a tree of transforms: the order of rotations, conversion between local and
 * world space, reparenting, and the world matrix each transform keeps. Locals are the source of
 * truth, and world values follow from them up the chain of parents. The kept matrix must be
 * renewed after a change to any ancestor, so those tests read it once to fill it, make a change,
 * then compare it with one worked out without the cache.
 */
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Scene.h"

using namespace inkloop::platform;

namespace {
// For values that pass through sines and cosines, where exact equality would fail on rounding.
void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}
}  // namespace

TEST(Transform, EulerAnglesApplyZThenXThenY) {
    Scene scene;
    auto object = scene.CreateObject("o");
    Transform& t = object->GetTransform();
    // z 90 turns x onto y; x 90 then turns y onto z; y 90 then turns z onto x.
    t.SetLocalEulerAngles({90, 90, 90});
    ExpectNear(t.TransformPoint({1, 0, 0}), {1, 0, 0});
    t.SetLocalEulerAngles({0, 0, 90});
    ExpectNear(t.TransformPoint({1, 0, 0}), {0, 1, 0});
    t.SetLocalEulerAngles({90, 0, 90});
    ExpectNear(t.TransformPoint({1, 0, 0}), {0, 0, 1});
}

TEST(Transform, HierarchyConvertsBetweenLocalAndWorld) {
    Scene scene;
    auto parent = scene.CreateObject("parent");
    auto child = scene.CreateObject("child", parent.Get());
    parent->GetTransform().SetLocalPosition({1, 2, 0});
    parent->GetTransform().SetLocalEulerAngles({0, 0, 90});
    parent->GetTransform().SetLocalScale({2, 2, 1});
    child->GetTransform().SetLocalPosition({1, 0, 0});
    // Scale, then turn, then move: (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (1, 4, 0).
    ExpectNear(child->GetTransform().Position(), {1, 4, 0});
    EXPECT_NEAR(child->GetTransform().RotationZ(), 90.0f, 1e-4f);

    child->GetTransform().SetPosition({3, 2, 0});
    // The same steps undone in reverse: less the parent's position gives (2, 0, 0), turned back
    // (0, -2, 0), halved (0, -1, 0).
    ExpectNear(child->GetTransform().LocalPosition(), {0, -1, 0});
    ExpectNear(parent->GetTransform().InverseTransformPoint({3, 2, 0}), {0, -1, 0});

    // Reparenting keeps the world placement unless told otherwise.
    child->SetParent(nullptr);
    ExpectNear(child->GetTransform().Position(), {3, 2, 0});
    // The child takes over the parent's scale of 2 so that its world size does not change.
    ExpectNear(child->GetTransform().LocalScale(), {2, 2, 1});
    child->SetParent(parent.Get(), false);
    // With false the local numbers stay as they are, so the child moves in the world.
    ExpectNear(child->GetTransform().LocalPosition(), {3, 2, 0});
}

namespace {

// The world matrix computed afresh from the locals up the chain, with no cache.
Affine FreshWorldMatrix(const Transform& t) {
    const Affine local = Affine::FromTrs(t.LocalPosition(), t.LocalEulerAngles(), t.LocalScale());
    // The parent stands on the left, so a point goes through the local matrix first.
    return t.Parent() ? FreshWorldMatrix(*t.Parent()) * local : local;
}

void ExpectSameMatrix(const Affine& actual, const Affine& expected) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Exact on purpose: a kept matrix comes from the same arithmetic as a fresh one, and a
            // tolerance could hide a stale matrix after a small change.
            EXPECT_EQ(actual.m[i][j], expected.m[i][j]) << i << "," << j;
        }
    }
    EXPECT_EQ(actual.t, expected.t);
}

}  // namespace

// The kept world matrix of a grandchild follows every change above it, and is the
// very matrix a fresh computation gives.
TEST(Transform, KeptWorldMatrixFollowsEveryChangeAboveIt) {
    Scene scene;
    auto top = scene.CreateObject("top");
    auto middle = scene.CreateObject("middle", top.Get());
    auto leaf = scene.CreateObject("leaf", middle.Get());
    auto elsewhere = scene.CreateObject("elsewhere");
    elsewhere->GetTransform().SetLocalPosition({-4, 1, 0});
    leaf->GetTransform().SetLocalPosition({0.5f, 0.25f, 0});
    // The changes build on one another and are not undone, so their order matters: the last entry,
    // for instance, needs the leaf at the root, where the one before it left it.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"top moves", [&] { top->GetTransform().SetLocalPosition({1, 2, 0}); }},
        {"top turns", [&] { top->GetTransform().SetLocalEulerAngles({0, 0, 33}); }},
        {"top scales", [&] { top->GetTransform().SetLocalScale({2, 0.5f, 1}); }},
        {"middle placed in the world", [&] { middle->GetTransform().SetPosition({3, -1, 0}); }},
        {"middle turned in the world", [&] { middle->GetTransform().SetRotationZ(-70); }},
        {"middle given world angles", [&] { middle->GetTransform().SetEulerAngles({0, 0, 15}); }},
        {"middle reparented, placement kept", [&] { middle->SetParent(elsewhere.Get()); }},
        {"middle reparented as it stands", [&] { middle->SetParent(top.Get(), false); }},
        {"leaf reparented to the root", [&] { leaf->SetParent(nullptr, false); }},
        {"leaf back under a moved parent", [&] {
             leaf->SetParent(middle.Get(), false);
             // Moves the parent before the leaf's matrix is read again, so both the new link and
             // the later move must reach it.
             middle->GetTransform().SetLocalPosition({0, 3, 0});
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        (void)leaf->GetTransform().LocalToWorldMatrix();  // cached before the change
        change();
        ExpectSameMatrix(leaf->GetTransform().LocalToWorldMatrix(), FreshWorldMatrix(leaf->GetTransform()));
        // The middle is checked too, since reading the leaf may have refreshed matrices above it.
        ExpectSameMatrix(middle->GetTransform().LocalToWorldMatrix(), FreshWorldMatrix(middle->GetTransform()));
    }
}

// A destroyed tree is taken out with its last world placement; its kept matrices
// must not keep the parent it had.
TEST(Transform, DetachedTreeReadsItsLastWorldPlacement) {
    Scene scene;
    auto parent = scene.CreateObject("parent");
    auto child = scene.CreateObject("child", parent.Get());
    auto grandchild = scene.CreateObject("grandchild", child.Get());
    parent->GetTransform().SetLocalPosition({2, 0, 0});
    parent->GetTransform().SetLocalEulerAngles({0, 0, 90});
    grandchild->GetTransform().SetLocalPosition({1, 0, 0});
    // Works out as (1, 0, 0) turned to (0, 1, 0) and moved to (2, 1, 0); reading it also fills the
    // kept matrices before the tree is cut off.
    const Vec3 before = grandchild->GetTransform().Position();
    scene.DestroyImmediate(*child);
    // Moves the old parent after the cut: if the tree still hung on it, the grandchild would
    // follow to (-5, -4, 0).
    parent->GetTransform().SetLocalPosition({-5, -5, 0});
    ExpectNear(grandchild->GetTransform().Position(), before);
    // Goes through the point transform as well, so both ways of reading the placement must agree.
    ExpectNear(grandchild->GetTransform().TransformPoint({0, 0, 0}), before);
}
