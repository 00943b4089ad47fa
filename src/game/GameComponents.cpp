/*
 * Fills the component registry, which ties the type names written in templates to C++ classes. The
 * platform, world and drawing groups bring their components through functions of their own, and
 * the remaining classes are named here one by one. It has to run before content is checked,
 * because ContentChecker finds the rules for a component's fields through this registry.
 */
#include "drawing/DrawingComponents.h"
#include "game/AudioManager.h"
#include "game/GameManager.h"
#include "game/GameWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/nav/NavAgent.h"
#include "platform/render/Animator.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/timectl/TimeComponents.h"
#include "platform/ui/UiComponents.h"
#include "ui/Adapter.h"
#include "ui/DragThresholdUtil.h"
#include "ui/FPSDisplay.h"
#include "ui/UIManager.h"
#include "world/Player.h"
#include "world/WorldComponents.h"

namespace inkloop {

void GameWorld::RegisterComponents() {
    platform::RegisterPhysicsComponents();
    platform::RegisterTimeComponents();
    platform::RegisterRenderComponents();
    platform::RegisterUiComponents();
    // The text is the name by which templates refer to the class, so changing it here means
    // changing the templates that use it.
    platform::ComponentRegistry::Register<platform::AudioSource>("AudioSource");
    platform::ComponentRegistry::Register<GameManager>("GameManager");
    platform::ComponentRegistry::Register<AudioManager>("AudioManager");
    platform::ComponentRegistry::Register<platform::NavAgent>("NavAgent");
    platform::ComponentRegistry::Register<platform::Animator>("Animator");
    // A bird without these cannot stand or walk, which would lock the level.
    platform::ComponentRegistry::Register<Player>("Player", {"RigidBody", "CircleCollider", "NavAgent"});
    platform::ComponentRegistry::Register<UIManager>("UIManager");
    platform::ComponentRegistry::Register<Adapter>("Adapter");
    platform::ComponentRegistry::Register<DragThresholdUtil>("DragThresholdUtil");
    platform::ComponentRegistry::Register<FPSDisplay>("FPSDisplay");
    WorldComponents::Register();
    DrawingComponents::Register();
}

}  // namespace inkloop
