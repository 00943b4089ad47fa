#include "drawing/DotLineFactory.h"

#include "game/GameContext.h"
#include "platform/core/Scene.h"

namespace inkloop {

DotLineFactory* DotLineFactory::Instance() {
    if (instance != nullptr && !instance->IsDestroyed()) {
        return instance;
    }
    instance = nullptr;
    if (!GameContext::IsBound()) {
        return nullptr;
    }
    if (auto found = GameContext::Scene().FindObjectOfType<DotLineFactory>()) {
        instance = found.Get();
    }
    return instance;
}

void DotLineFactory::DeclareFields(platform::FieldSet<DotLineFactory>&) {}

void DotLineFactory::OnCreate() {
    if (instance == nullptr || instance->IsDestroyed()) {
        instance = this;
    }
}

void DotLineFactory::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void DotLineFactory::InitLevelData() {
    StopAllRoutines();
    InitVars();
}

void DotLineFactory::InitVars() {
    useDots = 0;
    inkValue = 1.0f;
}

void DotLineFactory::InitTipCoroutine() {}

void DotLineFactory::DoStopAllCorcoutines() { StopAllRoutines(); }

void DotLineFactory::UpdateCurrPencil(const StorePencilConfig&) {}

void DotLineFactory::UpdateBird() {}

}  // namespace inkloop
