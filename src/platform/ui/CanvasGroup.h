#pragma once

#include "platform/content/FieldSet.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace inkloop::platform {

// Opacity and interaction for an object and everything under it. Groups
// multiply down the tree: a child group cannot show what its parent hides,
// nor make a button interactable that a parent group has switched off.
class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    // False lets pointers pass through to what lies below.
    bool blocksRaycasts = true;

    // The group on this object or its nearest ancestor with one, or null.
    [[nodiscard]] static Ref<CanvasGroup> Nearest(SceneObject& object);
    // Every enabled group on the object and above allows interaction.
    [[nodiscard]] static bool AllowsInteraction(SceneObject& object);

    static void DeclareFields(FieldSet<CanvasGroup>& fields);
};

}  // namespace inkloop::platform
