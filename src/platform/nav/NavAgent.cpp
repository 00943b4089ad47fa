/*
 * Walks an object along a path that is searched per frame and followed per physics step. OnFrame
 * asks IsSearchDue and lets SearchPath replace the path; OnPhysicsStep calls Drive, which advances
 * along that path and sets the body's velocity. The path, the search timer and the last searched
 * destination carry the search state between calls, and ClearPath resets all three. Drive does
 * nothing until OnEnable has found a rigid body.
 */
#include "platform/nav/NavAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/PathGraph.h"
#include "platform/physics/RigidBody.h"

namespace inkloop::platform {

int NavAgent::AddSearchPathListener(std::function<void()> listener) {
    // Ids count up and are not reused after a removal, so removing with an old id cannot hit a
    // newer listener.
    const int id = nextListenerId++;
    searchListeners.emplace_back(id, std::move(listener));
    return id;
}

void NavAgent::RemoveSearchPathListener(int id) {
    std::erase_if(searchListeners, [id](const auto& entry) { return entry.first == id; });
}

void NavAgent::ClearPath() {
    path = NavPath();
    searchedDestination.reset();
    nextSearchAt = GetScene().GetTime().TimeSinceStart();
}

void NavAgent::SearchPath() {
    ++searchCount;
    // Set before the listeners run, so a listener that calls ClearPath still makes the next search
    // due at once.
    nextSearchAt = GetScene().GetTime().TimeSinceStart() + repathSeconds;
    // A copy: a listener may add or remove listeners.
    const auto listeners = searchListeners;
    // A listener removed during this loop is still called this time; one added waits for the next
    // search.
    for (const auto& [id, listener] : listeners) {
        listener();
    }
    // Read after the listeners, which may have changed the destination. It is recorded even when
    // no path is found; otherwise IsSearchDue would ask for a new search every frame.
    searchedDestination = destination;
    const PathGraph* graph = GetScene().GetSystem<PathGraph>();
    if (!destination || graph == nullptr || !graph->IsActive()) {
        path = NavPath();
        return;
    }
    path = NavPath(graph->FindPath(GetTransform().Position().XY(), destination->XY()));
}

Vec3 NavAgent::SteeringTarget() const {
    const Vec3 position = GetTransform().Position();
    if (path.Empty()) {
        return position;
    }
    const Vec2 steering = path.SteeringTarget(position.XY(), lookahead);
    return {steering.x, steering.y, position.z};
}

Vec3 NavAgent::LookRotation(Vec3 direction) {
    // Local +z turned by x (pitch) then y (heading) is
    // (cos x sin y, -sin x, cos x cos y).
    const float heading = std::atan2(direction.x, direction.z) * RAD_TO_DEG;
    // Straight up, (0, 1, 0), gives heading 0 and pitch -90; (1, 0, 0) gives heading 90 and pitch
    // 0.
    const float pitch = std::atan2(-direction.y, std::hypot(direction.x, direction.z)) * RAD_TO_DEG;
    return {pitch, heading, 0.0f};
}

void NavAgent::OnEnable() {
    body = GetComponent<RigidBody>();
    nextSearchAt = GetScene().GetTime().TimeSinceStart();
    // An agent enabled while already stopped does not count as just stopping, so Drive leaves its
    // body's velocity alone.
    wasStopped = isStopped;
}

bool NavAgent::IsSearchDue() const {
    // The timer counts even without a destination, so the listeners still run and can supply one.
    if (GetScene().GetTime().TimeSinceStart() >= nextSearchAt) {
        return true;
    }
    if (!destination) {
        return false;
    }
    return !searchedDestination ||
           Vec3::Distance(*destination, *searchedDestination) > repathDistance;
}

void NavAgent::OnFrame() {
    // Searches go on while stopped, so the listeners keep the destination current.
    if (IsSearchDue()) {
        SearchPath();
    }
}

void NavAgent::OnPhysicsStep() { Drive(); }

void NavAgent::Drive() {
    if (!body) {
        return;
    }
    if (isStopped) {
        // Stopping halts the body once; after that gravity and contacts have it.
        if (!wasStopped) {
            body->SetVelocity({0.0f, 0.0f});
        }
        wasStopped = true;
        return;
    }
    wasStopped = false;
    if (path.Empty()) {
        return;
    }
    Transform& transform = GetTransform();
    const Vec2 position = transform.Position().XY();
    // Must come before the two calls below, which both measure from the current leg.
    path.Advance(position, waypointDistance);
    const Vec2 steering = path.SteeringTarget(position, lookahead);
    const float remaining = path.RemainingDistance(position);
    // With speed 2 and slowdownDistance 0.4, 0.1 left to walk gives 2 * 0.25 = 0.5. The tiny floor
    // avoids dividing by a slowdownDistance of zero.
    const float wanted =
        remaining <= endReachedDistance ? 0.0f : speed * std::min(1.0f, remaining / std::max(slowdownDistance, 1e-6f));
    const Vec2 toSteering = steering - position;
    body->SetVelocity(toSteering.Normalized() * wanted);
    // Almost on the target the direction means nothing, so the last rotation stays.
    if (updateRotation && toSteering.SqrMagnitude() > 1e-10f) {
        transform.SetLocalEulerAngles(LookRotation(toSteering));
    }
}

void NavAgent::OnDestroy() {
    searchListeners.clear();
    body.Reset();
}

void NavAgent::DeclareFields(FieldSet<NavAgent>& fields) {
    fields.Add("speed", &NavAgent::speed)
        .Add("repathSeconds", &NavAgent::repathSeconds)
        .Add("repathDistance", &NavAgent::repathDistance)
        .Add("lookahead", &NavAgent::lookahead)
        .Add("waypointDistance", &NavAgent::waypointDistance)
        .Add("slowdownDistance", &NavAgent::slowdownDistance)
        .Add("endReachedDistance", &NavAgent::endReachedDistance)
        .Add("updateRotation", &NavAgent::updateRotation)
        .Add("isStopped", &NavAgent::isStopped);
}

}  // namespace inkloop::platform
