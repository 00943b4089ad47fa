/*
 * Passes routine calls on to the scene's scheduler, with the behaviour as owner so that
 * StopAllRoutines can find its routines. Id 0 stands for no routine: a refused start returns it,
 * and stopping or querying it is harmless.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace inkloop::platform {

RoutineId Behaviour::StartRoutine(Routine routine) {
    if (IsDestroyed() || !GetObject().ActiveInHierarchy()) {
        // Like the rest of the frame loop, an inactive behaviour runs nothing.
        Log::Warning("routine not started: its behaviour on '" + GetObject().Name() + "' is inactive");
        return 0;
    }
    Scene& scene = GetScene();
    return scene.Routines().Start(std::move(routine), this, scene.GetTime());
}

void Behaviour::StopRoutine(RoutineId id) {
    if (id != 0) {
        GetScene().Routines().Stop(id);
    }
}

void Behaviour::StopAllRoutines() { GetScene().Routines().StopAll(this); }

bool Behaviour::IsRoutineRunning(RoutineId id) const { return id != 0 && GetScene().Routines().IsRunning(id); }

}  // namespace inkloop::platform
