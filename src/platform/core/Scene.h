#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace inkloop::platform {

// Owns a tree of scene objects, the behaviours' dispatch order, the clock,
// the routines and the registered engine systems. One scene is active at a
// time; the frame loop (FrameLoop) drives its phases.
class Scene final {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene that the game runs in; set by whoever drives the frame loop.
    [[nodiscard]] static Scene* Active();
    void MakeActive();

    // A new object under parent (a root when null). A dormant object and its
    // later children hear no lifecycle calls until Wake (used while a template
    // is being built).
    Ref<SceneObject> CreateObject(std::string name, SceneObject* parent = nullptr, bool dormant = false);
    // Ends the dormancy of an object tree: OnCreate and OnEnable, in tree order.
    void Wake(SceneObject& root);

    // Deferred to the end of the frame; destroying twice is harmless.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    // At once; for tools and tests.
    void DestroyImmediate(SceneObject& object);
    void DestroyImmediate(Component& component);

    // Lookups over active objects, in scene order (roots, then depth first).
    [[nodiscard]] Ref<SceneObject> Find(std::string_view name) const;
    [[nodiscard]] Ref<SceneObject> FindWithTag(std::string_view tag) const;
    [[nodiscard]] std::vector<Ref<SceneObject>> FindAllWithTag(std::string_view tag) const;
    template <class T>
    [[nodiscard]] Ref<T> FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false) const;
    [[nodiscard]] const std::vector<std::shared_ptr<SceneObject>>& Roots() const { return roots; }
    // Visits every live object depth first; return false from the visitor to skip a subtree.
    void ForEachObject(const std::function<bool(SceneObject&)>& visit, bool includeInactive = false) const;

    [[nodiscard]] Time& GetTime() { return time; }
    [[nodiscard]] const Time& GetTime() const { return time; }
    [[nodiscard]] RoutineScheduler& Routines() { return routines; }

    // Engine systems are not owned; they must outlive their registration.
    void AddSystem(EngineSystem& system);
    void RemoveSystem(EngineSystem& system);
    [[nodiscard]] const std::vector<EngineSystem*>& Systems() const { return systems; }
    template <class T>
    [[nodiscard]] T* GetSystem() const;

    // Frame phases, called by FrameLoop in this order.
    void RunPhysicsStepHooks();
    void RunStartAndFrameHooks();
    void RunLateFrameHooks();
    void ProcessDestroys();
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationQuit();

    // Destroys every object now (end of a run, or a test's teardown).
    void Clear();

private:
    friend class SceneObject;
    friend class Component;

    void RegisterComponent(Component& component);
    void CallCreateAndEnable(Component& component);
    void CallDisable(Component& component);
    void RunPendingStarts();
    void DestroyObjectNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void Detach(SceneObject& object);
    template <class F>
    void ForEachBehaviour(F&& call);

    std::vector<std::shared_ptr<SceneObject>> roots;
    std::vector<Behaviour*> behaviours;
    std::vector<Ref<SceneObject>> pendingObjectDestroys;
    std::vector<Component*> pendingComponentDestroys;
    std::vector<EngineSystem*> systems;
    Time time;
    RoutineScheduler routines;
};

template <class T>
Ref<T> Scene::FindObjectOfType(bool includeInactive) const {
    Ref<T> found;
    ForEachObject(
        [&](SceneObject& object) {
            if (found) {
                return false;
            }
            found = object.GetComponent<T>();
            return !found;
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<Ref<T>> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<Ref<T>> found;
    ForEachObject(
        [&](SceneObject& object) {
            for (auto& component : object.GetComponents<T>()) {
                found.push_back(component);
            }
            return true;
        },
        includeInactive);
    return found;
}

template <class T>
T* Scene::GetSystem() const {
    for (EngineSystem* system : systems) {
        if (auto* cast = dynamic_cast<T*>(system)) {
            return cast;
        }
    }
    return nullptr;
}

}  // namespace inkloop::platform
