#pragma once

#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"

namespace inkloop {

// A level bound ("Bound"): a loose obstacle that reaches it is destroyed.
// Lines that reach it leave play by themselves (DotLine).
class BoundCollider final : public platform::Behaviour {
public:
    static void DeclareFields(platform::FieldSet<BoundCollider>& fields) {}

protected:
    void OnContactBegin(const platform::Contact& contact) override;
};

}  // namespace inkloop
