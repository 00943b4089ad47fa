/*
 * Covers the life of scene objects: handles that outlive their target, lookups, delayed waking and
 * teardown. Destroy marks an object and the frame loop removes it at the end of the frame, while
 * DestroyImmediate and Clear act at once. A Ref keeps the memory of a destroyed target readable
 * but tests false, so code must test it before treating the target as live. Since Refs own what
 * they point to, behaviours drop theirs in OnDestroy.
 */
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

#include "platform/core/FrameLoop.h"

using namespace inkloop::platform;

namespace {

class Value final : public Behaviour {
public:
    int value = 0;
    int destroyCalls = 0;
    Ref<SceneObject> other;
    void OnDestroy() override {
        ++destroyCalls;
        // Two objects that hold Refs to each other would otherwise keep each other in memory.
        other.Reset();
    }
};

}  // namespace

TEST(Ref, DestroyedTargetTestsFalseButStaysReadable) {
    Scene scene;
    FrameLoop loop(scene);
    auto object = scene.CreateObject("line");
    auto value = object->AddComponent<Value>();
    value->value = 42;
    Ref<Component> asComponent = value;
    Ref<Value> back = asComponent.As<Value>();
    EXPECT_TRUE(back);
    EXPECT_EQ(back->value, 42);

    scene.Destroy(*object);
    EXPECT_TRUE(object) << "destroy is deferred to the end of the frame";
    EXPECT_TRUE(scene.Find("line"));
    loop.RunFrame(0.02f, 0.02);
    EXPECT_FALSE(object);
    EXPECT_FALSE(value);
    // Read through a Ref that now tests false: the object has left the scene, but its fields are
    // still there.
    EXPECT_EQ(value->value, 42);
    EXPECT_EQ(value->destroyCalls, 1);
    EXPECT_EQ(object->Name(), "line");
    EXPECT_FALSE(scene.Find("line"));
    // An empty Ref is null; one whose target was destroyed tests false as well, yet can still be
    // read.
    EXPECT_TRUE(Ref<Value>().IsNull());
}

TEST(Ref, DestroyedChildKeepsItsLastWorldPlacement) {
    Scene scene;
    auto parent = scene.CreateObject("parent");
    auto child = scene.CreateObject("child", parent.Get());
    parent->GetTransform().SetLocalPosition({2, 3, 0});
    child->GetTransform().SetLocalPosition({1, 0, 0});
    scene.DestroyImmediate(*parent);
    // Drops the last handle to the parent, so the child must answer from its own data: its place
    // was folded in beforehand, (2, 3, 0) + (1, 0, 0) = (3, 3, 0).
    parent.Reset();
    EXPECT_FALSE(child);
    EXPECT_EQ(child->GetTransform().Position(), (Vec3{3, 3, 0}));
    EXPECT_EQ(child->Parent(), nullptr);
}

TEST(Scene, LookupsByNameTagAndTypeInSceneOrder) {
    Scene scene;
    auto a = scene.CreateObject("a");
    auto b = scene.CreateObject("b", a.Get());
    auto c = scene.CreateObject("c");
    b->SetTag("Dot");
    c->SetTag("Dot");
    // Added to c before b, so finding b's value first below shows that lookups follow the tree and
    // not the order of creation.
    c->AddComponent<Value>()->value = 3;
    b->AddComponent<Value>()->value = 2;

    auto dots = scene.FindAllWithTag("Dot");
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_EQ(dots[0], b);
    EXPECT_EQ(dots[1], c);
    EXPECT_EQ(scene.FindWithTag("Dot"), b);
    EXPECT_EQ(scene.FindObjectOfType<Value>()->value, 2);
    EXPECT_EQ(scene.FindObjectsOfType<Value>().size(), 2u);
    // The search upwards begins at the object itself.
    EXPECT_EQ(b->GetComponentInParent<Transform>().Get(), &b->GetTransform());
    EXPECT_EQ(a->GetComponentInChildren<Value>()->value, 2);

    // b stays active itself but is hidden by its parent. Scene lookups skip it unless asked for
    // inactive objects, while Transform::Find on the last line still reaches it.
    a->SetActive(false);
    EXPECT_FALSE(scene.Find("b"));
    EXPECT_EQ(scene.FindObjectOfType<Value>()->value, 3);
    EXPECT_EQ(scene.FindObjectsOfType<Value>(true).size(), 2u);
    EXPECT_EQ(a->GetTransform().Find("b"), &b->GetTransform());
}

TEST(Scene, DormantTreeWakesInTreeOrder) {
    struct Order final : Behaviour {
        std::vector<std::string>* log = nullptr;
        void OnCreate() override { log->push_back(GetObject().Name()); }
    };
    std::vector<std::string> log;
    Scene scene;
    auto root = scene.CreateObject("root", nullptr, true);
    auto child = scene.CreateObject("child", root.Get());
    // The log pointer is set after the component is added, which works only because a dormant tree
    // holds OnCreate back; on a live object the hook would run first and use a null pointer.
    child->AddComponent<Order>()->log = &log;
    // The root gets its component last and still wakes first.
    root->AddComponent<Order>()->log = &log;
    EXPECT_TRUE(log.empty());
    scene.Wake(*root);
    EXPECT_EQ(log, (std::vector<std::string>{"root", "child"}));
}

TEST(Scene, CycleOfRefsIsBrokenByDestroyHooks) {
    // Two behaviours that refer to each other's objects: the destroy hook drops
    // the refs, so the sanitizer's leak check stays clean.
    Scene scene;
    auto a = scene.CreateObject("a");
    auto b = scene.CreateObject("b");
    a->AddComponent<Value>()->other = b;
    b->AddComponent<Value>()->other = a;
    scene.Clear();
    EXPECT_FALSE(a);
    EXPECT_TRUE(a->GetComponents<Value>().empty() || !a->GetComponent<Value>()->other);
}
