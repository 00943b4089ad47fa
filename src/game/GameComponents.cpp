#include "drawing/DotLineFactory.h"
#include "game/AudioManager.h"
#include "game/GameManager.h"
#include "game/GameWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UiComponents.h"

namespace inkloop {

void GameWorld::RegisterComponents() {
    platform::RegisterPhysicsComponents();
    platform::RegisterRenderComponents();
    platform::RegisterUiComponents();
    platform::ComponentRegistry::Register<platform::AudioSource>("AudioSource");
    platform::ComponentRegistry::Register<GameManager>("GameManager");
    platform::ComponentRegistry::Register<DotLineFactory>("DotLineFactory");
    platform::ComponentRegistry::Register<AudioManager>("AudioManager");
}

}  // namespace inkloop
