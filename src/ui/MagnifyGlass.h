#pragma once

#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace inkloop {

// Keeps the drawing magnifier and its view under the pointer, every frame
// while its object is active; the drawing controller shows and hides it.
// The view shows the world round the finger enlarged, stroke and all: a lens
// camera centred on the finger (this object) draws into the round frame
// above it, `zoom` times larger than the world camera shows it.
class MagnifyGlass final : public platform::Behaviour {
public:
    platform::Ref<platform::Camera> lens;
    // The view's frame; the lens fills `rim` of its radius.
    platform::Ref<platform::Renderer> frame;
    float zoom = 2.5f;
    float rim = 0.88f;

    static void DeclareFields(platform::FieldSet<MagnifyGlass>& fields) {
        fields.Add("lens", &MagnifyGlass::lens)
            .Add("frame", &MagnifyGlass::frame)
            .Add("zoom", &MagnifyGlass::zoom)
            .Add("rim", &MagnifyGlass::rim);
    }

    // Points the lens at the finger and fits it into the frame on screen.
    void FitLens();

protected:
    void OnFrame() override;
    void OnLateFrame() override;
    void OnDestroy() override;
};

}  // namespace inkloop
