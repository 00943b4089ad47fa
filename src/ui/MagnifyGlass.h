#pragma once

#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"

namespace inkloop {

// Keeps the drawing magnifier and its view under the pointer, every frame
// while its object is active; the drawing controller shows and hides it.
class MagnifyGlass final : public platform::Behaviour {
public:
    static void DeclareFields(platform::FieldSet<MagnifyGlass>&) {}

protected:
    void OnFrame() override;
};

}  // namespace inkloop
