/*
 * Finds the canvas groups that govern an object and decides whether they let it be used.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/SceneObject.h"

namespace inkloop::platform {

Ref<CanvasGroup> CanvasGroup::Nearest(SceneObject& object) { return object.GetComponentInParent<CanvasGroup>(); }

bool CanvasGroup::AllowsInteraction(SceneObject& object) {
    for (SceneObject* at = &object; at != nullptr; at = at->Parent()) {
        for (const auto& group : at->GetComponents<CanvasGroup>()) {
            // One enabled group that forbids interaction is enough, however far up it sits;
            // disabled groups are passed over. With no groups at all the answer is true.
            if (group->IsEnabled() && !group->interactable) {
                return false;
            }
        }
    }
    return true;
}

void CanvasGroup::DeclareFields(FieldSet<CanvasGroup>& fields) {
    fields.Add("alpha", &CanvasGroup::alpha)
        .Add("interactable", &CanvasGroup::interactable)
        .Add("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace inkloop::platform
