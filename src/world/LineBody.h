#pragma once

#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace inkloop {

class DotLine;

// The trigger copy of a line's outline, on the line's `body` child: tells its
// line which other lines overlap it.
class LineBody final : public platform::Behaviour {
public:
    // The DotLine on the body's parent, looked up before the body's first frame.
    platform::Ref<DotLine> parentLine;

    static void DeclareFields(platform::FieldSet<LineBody>& fields) {}

protected:
    void OnStart() override;
    void OnDestroy() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerLeave(platform::Collider& other) override;

private:
    // The DotLine on the parent of another line's body, or null.
    [[nodiscard]] static platform::Ref<DotLine> LineOfBody(platform::Collider& other);
};

}  // namespace inkloop
