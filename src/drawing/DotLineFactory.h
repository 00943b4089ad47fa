#pragma once

#include "game/StorePencilConfig.h"
#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"

namespace inkloop {

// The drawing controller: turns pointer strokes into lines with limited ink,
// judges closed loops, watches for a lost level and plays the win effects.
// This is its level-start side; drawing itself builds on it.
class DotLineFactory final : public platform::Behaviour {
public:
    [[nodiscard]] static DotLineFactory* Instance();

    bool canShowTip = true;  // the tip may be advertised; written by the interface
    int useDots = 0;         // ink spent in this level, in dots
    float inkValue = 1.0f;   // the ink bar: 1 full, 0 spent

    static void DeclareFields(platform::FieldSet<DotLineFactory>& fields);

    void InitLevelData();
    void InitTipCoroutine();
    void DoStopAllCorcoutines();
    [[nodiscard]] float GetUsedInkPercent() const { return (1.0f - inkValue) * 100.0f; }
    void UpdateCurrPencil(const StorePencilConfig& pencilConfig);
    void UpdateBird();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void InitVars();

    static inline DotLineFactory* instance = nullptr;
};

}  // namespace inkloop
