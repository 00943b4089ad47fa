/*
 * Owns a tree of objects through shared pointers, the roots held here and the children by their
 * parents, and calls the behaviours' hooks phase by phase. Destroy only queues; ProcessDestroys
 * later runs the destroy hooks, marks the targets, purges the behaviours list and detaches the
 * trees. That list holds raw pointers, so the purge must come before Detach, which may release the
 * memory behind them. Hooks may create or destroy things during a pass, hence the loops by index
 * and the flags set before a hook is called.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <cassert>

namespace inkloop::platform {

namespace {
Scene*& ActiveScene() {
    static Scene* active = nullptr;
    return active;
}

// Pre-order over an object tree, live objects only.
template <class F>
void ForSubtree(SceneObject& root, F&& visit) {
    visit(root);
    // The size is read again on each turn because visit may add children, and the copied pointer
    // keeps a child alive even if visit takes it out of the list.
    for (std::size_t i = 0; i < root.Children().size(); ++i) {
        std::shared_ptr<SceneObject> child = root.Children()[i];
        ForSubtree(*child, visit);
    }
}
}  // namespace

Scene::Scene() {
    // The first scene becomes the active one. When the active scene dies the slot goes back to
    // null, and no other scene is promoted.
    if (ActiveScene() == nullptr) {
        ActiveScene() = this;
    }
}

Scene::~Scene() {
    Clear();
    if (ActiveScene() == this) {
        ActiveScene() = nullptr;
    }
}

Scene* Scene::Active() { return ActiveScene(); }

void Scene::MakeActive() { ActiveScene() = this; }

Ref<SceneObject> Scene::CreateObject(std::string name, SceneObject* parent, bool dormant) {
    auto object = std::make_shared<SceneObject>(*this, std::move(name));
    // A child of a dormant parent is dormant whatever the argument says, so a tree can be built in
    // full before Wake activates it.
    object->dormant = dormant || (parent && parent->dormant);
    if (parent) {
        assert(!parent->IsDestroyed());
        object->parent = parent;
        parent->children.push_back(object);
    } else {
        roots.push_back(object);
    }
    return Ref<SceneObject>(object);
}

void Scene::Wake(SceneObject& root) {
    // The flag is cleared on the whole tree first, so activation does not meet a part that is
    // still dormant.
    ForSubtree(root, [](SceneObject& object) { object.dormant = false; });
    if (root.ActiveInHierarchy()) {
        root.Activate();
    }
}

void Scene::RegisterComponent(Component& component) {
    if (auto* behaviour = component.AsBehaviour()) {
        behaviours.push_back(behaviour);
    }
}

// OnCreate runs at most once and is not held back here by an inactive object. OnEnable needs an
// enabled component in an active hierarchy, and does not repeat until CallDisable resets
// enableCalled.
void Scene::CallCreateAndEnable(Component& component) {
    if (component.IsDestroyed()) {
        return;
    }
    if (!component.created) {
        component.created = true;
        component.OnCreate();
    }
    SceneObject& object = component.GetObject();
    // OnCreate may have disabled or destroyed this component, so its state is tested after the
    // call.
    if (component.enabled && !component.enableCalled && !component.IsDestroyed() && object.ActiveInHierarchy()) {
        component.enableCalled = true;
        component.OnEnable();
    }
}

void Scene::CallDisable(Component& component) {
    // OnDisable answers an earlier OnEnable; without one there is nothing to undo.
    if (!component.enableCalled) {
        return;
    }
    component.enableCalled = false;
    component.OnDisable();
    if (auto* behaviour = component.AsBehaviour()) {
        // Disabling ends a behaviour's routines for good: they are stopped, not paused, and
        // enabling it again does not bring them back here.
        routines.StopAll(behaviour);
    }
}

void Scene::Destroy(SceneObject& object) {
    if (!object.IsDestroyed()) {
        // An object queued twice is harmless, because the second entry finds it destroyed and
        // already detached.
        pendingObjectDestroys.push_back(object.SelfRef());
    }
}

void Scene::Destroy(Component& component) {
    assert(dynamic_cast<Transform*>(&component) == nullptr && "a Transform goes with its object");
    if (!component.IsDestroyed()) {
        pendingComponentDestroys.push_back(&component);
    }
}

void Scene::DestroyImmediate(SceneObject& object) {
    // Detach may drop the last other owner, so this copy keeps the object alive until the call
    // ends.
    std::shared_ptr<SceneObject> keep = object.shared_from_this();
    DestroyObjectNow(object);
    std::erase_if(behaviours, [](Behaviour* b) { return b->IsDestroyed(); });
    Detach(object);
}

void Scene::DestroyImmediate(Component& component) {
    DestroyComponentNow(component);
    std::erase_if(behaviours, [](Behaviour* b) { return b->IsDestroyed(); });
}

void Scene::DestroyObjectNow(SceneObject& object) {
    if (object.IsDestroyed()) {
        return;
    }
    if (!object.dormant && object.ActiveInHierarchy()) {
        object.Deactivate();
    }
    // The tree is walked twice: the OnDestroy hooks all run before this call marks any node, so a
    // hook can still reach its relatives through a Ref that tests true.
    ForSubtree(object, [this](SceneObject& node) {
        if (node.IsDestroyed()) {
            return;
        }
        for (std::size_t i = 0; i < node.components.size(); ++i) {
            Component& component = *node.components[i];
            if (component.created && !component.IsDestroyed()) {
                component.OnDestroy();
            }
            if (auto* behaviour = component.AsBehaviour()) {
                // CallDisable does nothing for a behaviour that is not enabled, so its routines
                // have to be stopped here too.
                routines.StopAll(behaviour);
            }
        }
    });
    ForSubtree(object, [](SceneObject& node) {
        for (auto& component : node.components) {
            component->MarkDestroyed();
        }
        node.MarkDestroyed();
    });
}

void Scene::DestroyComponentNow(Component& component) {
    if (component.IsDestroyed()) {
        return;
    }
    CallDisable(component);
    if (component.created) {
        component.OnDestroy();
    }
    if (auto* behaviour = component.AsBehaviour()) {
        routines.StopAll(behaviour);
    }
    component.MarkDestroyed();
    SceneObject& owner = component.GetObject();
    auto it = std::find_if(owner.components.begin(), owner.components.end(),
                           [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    if (it != owner.components.end()) {
        // Ownership moves to the object instead of ending, so a pointer to the destroyed component
        // stays readable while its object exists.
        owner.destroyedComponents.push_back(std::move(*it));
        owner.components.erase(it);
    }
}

// Takes a destroyed tree out of the scene. Every node keeps its last world
// placement as its local one, so a Ref to any part of it still reads where it was.
void Scene::Detach(SceneObject& object) {
    std::vector<std::shared_ptr<SceneObject>> nodes;
    ForSubtree(object, [&](SceneObject& node) { nodes.push_back(node.shared_from_this()); });
    // Children go before parents, because a parent's new local placement would shift what they
    // read. Take a node at local x 5 under a parent at 10, with a child at local 2, so at world
    // 17: were the node rewritten to 15 first, it would read as 25 and the child as 27.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        Transform& t = (*it)->GetTransform();
        const Vec3 position = t.Position();
        const Vec3 euler = t.EulerAngles();
        const Vec3 scale = t.LossyScale();
        t.SetLocalPosition(position);
        t.SetLocalEulerAngles(euler);
        t.SetLocalScale(scale);
    }
    SceneObject* parent = object.parent;
    auto& list = parent ? parent->children : roots;
    std::shared_ptr<SceneObject> self = object.shared_from_this();
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    for (auto& node : nodes) {
        // The world placement was computed through the old parent, so it must be worked out again
        // once that link is gone.
        node->GetTransform().InvalidateWorldMatrix();
        node->parent = nullptr;
        node->children.clear();
    }
}

void Scene::ProcessDestroys() {
    // Destroy hooks may ask for more destroys; they are served in the same pass.
    while (!pendingObjectDestroys.empty() || !pendingComponentDestroys.empty()) {
        std::vector<Ref<SceneObject>> objects;
        // Hooks may push onto the queues while these batches are being walked; swapping leaves
        // them empty lists to fill, which the outer loop then picks up.
        objects.swap(pendingObjectDestroys);
        std::vector<Component*> components;
        components.swap(pendingComponentDestroys);
        for (Component* component : components) {
            DestroyComponentNow(*component);
        }
        for (auto& object : objects) {
            DestroyObjectNow(*object);
        }
        std::erase_if(behaviours, [](Behaviour* b) { return b->IsDestroyed(); });
        for (auto& object : objects) {
            // An object whose ancestor was detached in this batch has no parent and is not a root,
            // so it is passed over.
            if (object->parent != nullptr || std::find(roots.begin(), roots.end(), object.Shared()) != roots.end()) {
                Detach(*object);
            }
        }
    }
}

Ref<SceneObject> Scene::Find(std::string_view name) const {
    Ref<SceneObject> found;
    ForEachObject([&](SceneObject& object) {
        if (!found && object.Name() == name) {
            found = object.SelfRef();
        }
        // Returning false ends the walk, so of two objects with the same name the earlier one in
        // pre-order wins.
        return !found;
    });
    return found;
}

Ref<SceneObject> Scene::FindWithTag(std::string_view tag) const {
    Ref<SceneObject> found;
    ForEachObject([&](SceneObject& object) {
        if (!found && object.CompareTag(tag)) {
            found = object.SelfRef();
        }
        return !found;
    });
    return found;
}

std::vector<Ref<SceneObject>> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<Ref<SceneObject>> found;
    ForEachObject([&](SceneObject& object) {
        if (object.CompareTag(tag)) {
            found.push_back(object.SelfRef());
        }
        return true;
    });
    return found;
}

void Scene::ForEachObject(const std::function<bool(SceneObject&)>& visit, bool includeInactive) const {
    std::function<bool(SceneObject&)> walk = [&](SceneObject& object) {
        // Returning true skips this object together with its subtree but goes on to its siblings,
        // whereas false stops the entire walk.
        if (object.IsDestroyed() || (!includeInactive && !object.ActiveSelf())) {
            return true;
        }
        if (!visit(object)) {
            return false;
        }
        for (std::size_t i = 0; i < object.Children().size(); ++i) {
            if (!walk(*object.Children()[i])) {
                return false;
            }
        }
        return true;
    };
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (!walk(*roots[i])) {
            return;
        }
    }
}

void Scene::AddSystem(EngineSystem& system) {
    // Adding a system twice has no effect, so it is not called twice a frame. The scene keeps only
    // its address, and it must be removed before it dies.
    if (std::find(systems.begin(), systems.end(), &system) == systems.end()) {
        systems.push_back(&system);
    }
}

void Scene::RemoveSystem(EngineSystem& system) { std::erase(systems, &system); }

template <class F>
void Scene::ForEachBehaviour(F&& call) {
    const std::size_t count = behaviours.size();
    // Behaviours added by a hook wait for the next pass because the count is fixed beforehand; the
    // second bound covers a list shortened by an immediate destroy.
    for (std::size_t i = 0; i < count && i < behaviours.size(); ++i) {
        Behaviour* behaviour = behaviours[i];
        if (behaviour->IsActiveAndEnabled()) {
            call(*behaviour);
        }
    }
}

// A behaviour hears OnStart before its first frame or fixed step, whichever comes first.
void Scene::RunPendingStarts() {
    ForEachBehaviour([](Behaviour& b) {
        if (!b.started) {
            // Set before the call, so a pass nested inside OnStart cannot start the behaviour
            // again.
            b.started = true;
            b.OnStart();
        }
    });
}

void Scene::RunPhysicsStepHooks() {
    RunPendingStarts();
    ForEachBehaviour([](Behaviour& b) {
        // A behaviour created or enabled by another's hook during this pass has not been started
        // yet and is left out until a later pass starts it.
        if (b.started) {
            b.OnPhysicsStep();
        }
    });
}

void Scene::RunStartAndFrameHooks() {
    RunPendingStarts();
    ForEachBehaviour([](Behaviour& b) {
        if (b.started) {
            b.OnFrame();
        }
    });
}

void Scene::RunLateFrameHooks() {
    // No starts are run here, so a behaviour that appeared during OnFrame gets its first late hook
    // in a later frame.
    ForEachBehaviour([](Behaviour& b) {
        if (b.started) {
            b.OnLateFrame();
        }
    });
}

void Scene::BroadcastApplicationPause(bool paused) {
    // Unlike the frame hooks, this does not ask for started, so it can arrive before OnStart.
    ForEachBehaviour([paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

void Scene::BroadcastApplicationQuit() {
    ForEachBehaviour([](Behaviour& b) { b.OnApplicationQuit(); });
}

void Scene::Clear() {
    // Destroy hooks may create new roots, so the list is tested afresh until it stays empty; each
    // turn's Detach takes one root off.
    while (!roots.empty()) {
        std::shared_ptr<SceneObject> root = roots.back();
        DestroyImmediate(*root);
    }
    pendingObjectDestroys.clear();
    pendingComponentDestroys.clear();
    behaviours.clear();
    routines.Clear();
}

}  // namespace inkloop::platform
