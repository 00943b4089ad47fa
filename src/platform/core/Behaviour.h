#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineScheduler.h"

namespace inkloop::platform {

class Collider;
struct Contact;

// A component with game logic: it hears the frame loop and the physics
// callbacks and owns timed routines. Routines stop when the behaviour is
// disabled, its object deactivated or destroyed.
class Behaviour : public Component {
public:
    // Files a routine whose body already ran up to its first wait.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    [[nodiscard]] bool IsRoutineRunning(RoutineId id) const;

    // Frame loop hooks.
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnLateFrame() {}

    // Physics callbacks, delivered after the step to the behaviours on the
    // collider's object and on its body's object.
    virtual void OnContactBegin(const Contact& contact) {}
    virtual void OnContactPersist(const Contact& contact) {}
    virtual void OnContactEnd(const Contact& contact) {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerLeave(Collider& other) {}

    // Application notifications.
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

    [[nodiscard]] bool HasStarted() const { return started; }
    [[nodiscard]] Behaviour* AsBehaviour() final { return this; }

private:
    friend class Scene;
    bool started = false;
};

}  // namespace inkloop::platform
