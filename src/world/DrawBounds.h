#pragma once

#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"

namespace inkloop {

// A marker with no behaviour of its own; templates may carry it.
class DrawBounds final : public platform::Behaviour {
public:
    static void DeclareFields(platform::FieldSet<DrawBounds>& fields) {}
};

}  // namespace inkloop
