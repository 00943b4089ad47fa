#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include "platform/core/Scene.h"

using namespace inkloop::platform;

namespace {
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
    ExpectNear(child->GetTransform().Position(), {1, 4, 0});
    EXPECT_NEAR(child->GetTransform().RotationZ(), 90.0f, 1e-4f);

    child->GetTransform().SetPosition({3, 2, 0});
    ExpectNear(child->GetTransform().LocalPosition(), {0, -1, 0});
    ExpectNear(parent->GetTransform().InverseTransformPoint({3, 2, 0}), {0, -1, 0});

    // Reparenting keeps the world placement unless told otherwise.
    child->SetParent(nullptr);
    ExpectNear(child->GetTransform().Position(), {3, 2, 0});
    ExpectNear(child->GetTransform().LocalScale(), {2, 2, 1});
    child->SetParent(parent.Get(), false);
    ExpectNear(child->GetTransform().LocalPosition(), {3, 2, 0});
}
