#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavPath.h"

namespace inkloop::platform {

class RigidBody;

// Walks its object to a destination over the scene's PathGraph: searches a
// smoothed path every repathSeconds and whenever the destination has moved,
// and before every physics step sets its rigid body's velocity toward a
// steering target a little ahead on the path, at `speed`, easing off near the
// end. Stopped, it leaves the body to the physics. Listeners hear of each path
// search just before it runs, so they can bring the destination up to date.
class NavAgent final : public Behaviour {
public:
    float speed = 2.0f;                // units a second
    float repathSeconds = 0.5f;        // of scaled time
    float repathDistance = 0.05f;      // the destination moving this far asks for a new path at once
    float lookahead = 0.3f;            // how far ahead of the agent the steering target runs
    float waypointDistance = 0.2f;     // a waypoint this near counts as passed
    float slowdownDistance = 0.4f;     // speed falls off linearly within this distance of the end
    float endReachedDistance = 0.02f;  // and is zero within this one
    // Turn the object so its forward axis (local +z) points at the steering target.
    // Off by default: the physics reads a body's angle in the drawing plane, so
    // an object that turns in 3D is better a child of the body.
    bool updateRotation = false;

    bool isStopped = false;
    std::optional<Vec3> destination;

    // Returns an id for RemoveSearchPathListener; ids are never 0.
    int AddSearchPathListener(std::function<void()> listener);
    void RemoveSearchPathListener(int id);
    // Forgets the path; the next search is due at once.
    void ClearPath();
    // Runs a search now: the listeners first, then the path to the destination.
    void SearchPath();

    [[nodiscard]] const NavPath& Path() const { return path; }
    [[nodiscard]] bool HasPath() const { return !path.Empty(); }
    // The point the agent steers at: a little ahead on its path; its own
    // position when it has no path.
    [[nodiscard]] Vec3 SteeringTarget() const;
    // Searches run so far; for tests.
    [[nodiscard]] int SearchCount() const { return searchCount; }

    // Euler angles (z, then x, then y) that point local +z along `direction`,
    // with world up as the up hint: x is the pitch, y the heading, z is 0.
    [[nodiscard]] static Vec3 LookRotation(Vec3 direction);

    static void DeclareFields(FieldSet<NavAgent>& fields);

protected:
    void OnEnable() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnDestroy() override;

private:
    [[nodiscard]] bool IsSearchDue() const;
    void Drive();

    Ref<RigidBody> body;
    NavPath path;
    std::vector<std::pair<int, std::function<void()>>> searchListeners;
    int nextListenerId = 1;
    double nextSearchAt = 0.0;
    std::optional<Vec3> searchedDestination;
    bool wasStopped = false;
    int searchCount = 0;
};

}  // namespace inkloop::platform
