/*
 * Carries activity changes and reparenting through the object tree and turns them into lifecycle
 * calls on the scene. An object counts as active only while it is not destroyed and its own flag
 * and those of its ancestors are on, so SetActive and SetParent compare that result before and
 * after a change and call Activate or Deactivate only when it flips. Both walk the components
 * first, then the children, passing over children that are switched off themselves or dormant.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Scene.h"

namespace inkloop::platform {

namespace {
// Divides per axis; a zero divisor leaves the value as it is instead of giving infinity. World
// scale 6 under a parent scale of 2 gives 3, under 0 it stays 6.
Vec3 SafeDivide(Vec3 a, Vec3 b) {
    auto divide = [](float x, float y) { return y != 0.0f ? x / y : x; };
    return {divide(a.x, b.x), divide(a.y, b.y), divide(a.z, b.z)};
}

[[maybe_unused]] bool IsAncestorOrSelf(const SceneObject* candidate, const SceneObject* of) {
    for (const SceneObject* at = of; at != nullptr; at = at->Parent()) {
        if (at == candidate) {
            return true;
        }
    }
    return false;
}
}  // namespace

SceneObject::SceneObject(Scene& owningScene, std::string objectName) : scene(&owningScene), name(std::move(objectName)) {
    auto ownTransform = std::make_unique<Transform>();
    transform = ownTransform.get();
    // The transform does not go through Attach, so its owner and lifecycle flags are set by hand
    // here.
    transform->owner = this;
    transform->created = true;
    transform->enableCalled = true;
    components.push_back(std::move(ownTransform));
}

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* at = this; at != nullptr; at = at->parent) {
        if (!at->activeSelf) {
            return false;
        }
    }
    return !IsDestroyed();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf == active || IsDestroyed()) {
        return;
    }
    const bool wasActive = ActiveInHierarchy();
    activeSelf = active;
    const bool nowActive = ActiveInHierarchy();
    // Under an inactive ancestor the flag is only stored; it takes effect when that ancestor is
    // switched on.
    if (dormant || wasActive == nowActive) {
        return;
    }
    if (nowActive) {
        Activate();
    } else {
        Deactivate();
    }
}

void SceneObject::Activate() {
    // Indices, not iterators: a creation hook may add components or children.
    for (std::size_t i = 0; i < components.size(); ++i) {
        // Checked before each component, because the previous one's hook may have switched off or
        // destroyed this object.
        if (!activeSelf || IsDestroyed()) {
            return;
        }
        scene->CallCreateAndEnable(*components[i]);
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        // The copied pointer keeps the child alive even if a hook takes it out of the list.
        std::shared_ptr<SceneObject> child = children[i];
        if (child->activeSelf && !child->dormant) {
            child->Activate();
        }
    }
}

void SceneObject::Deactivate() {
    for (std::size_t i = 0; i < components.size(); ++i) {
        scene->CallDisable(*components[i]);
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        std::shared_ptr<SceneObject> child = children[i];
        if (child->activeSelf && !child->dormant) {
            child->Deactivate();
        }
    }
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    assert(!IsDestroyed() && "adding a component to a destroyed object");
    Component& added = *component;
    added.owner = this;
    components.push_back(std::move(component));
    scene->RegisterComponent(added);
    if (!dormant && ActiveInHierarchy()) {
        scene->CallCreateAndEnable(added);
    }
    return added;
}

SceneObject* SceneObject::Child(std::string_view childName) const {
    for (const auto& child : children) {
        if (!child->IsDestroyed() && child->name == childName) {
            return child.get();
        }
    }
    return nullptr;
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorldPlacement) {
    assert(!IsAncestorOrSelf(this, newParent) && "an object cannot become its own descendant");
    if (newParent == parent || IsDestroyed()) {
        return;
    }
    // World values are derived through the parent chain, so they must be read before the parent
    // changes.
    const Vec3 worldPosition = transform->Position();
    const Vec3 worldEuler = transform->EulerAngles();
    const Vec3 worldScale = transform->LossyScale();
    const bool wasActive = ActiveInHierarchy();

    // The list entry may be the last owner; without this copy the erase could delete the object in
    // the middle of the move.
    std::shared_ptr<SceneObject> self = shared_from_this();
    auto& oldList = parent ? parent->children : scene->roots;
    oldList.erase(std::remove(oldList.begin(), oldList.end(), self), oldList.end());
    auto& newList = newParent ? newParent->children : scene->roots;
    newList.push_back(self);
    parent = newParent;
    // Must follow the new parent link, since the cached matrix was built from the old one.
    transform->InvalidateWorldMatrix();

    if (keepWorldPlacement) {
        const Transform* parentTransform = parent ? &parent->GetTransform() : nullptr;
        transform->SetPosition(worldPosition);
        transform->SetEulerAngles(worldEuler);
        transform->SetLocalScale(parentTransform ? SafeDivide(worldScale, parentTransform->LossyScale()) : worldScale);
    }

    const bool nowActive = ActiveInHierarchy();
    if (!dormant && wasActive != nowActive) {
        if (nowActive) {
            Activate();
        } else {
            Deactivate();
        }
    }
}

}  // namespace inkloop::platform
