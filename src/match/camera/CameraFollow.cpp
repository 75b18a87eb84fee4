/*
 * Moves a camera one step across the floor plane and reports the target, not the place reached.
 */
#include "match/camera/CameraFollow.h"

#include <algorithm>

engine::Vector3 FollowStep(engine::Transform& camera, const engine::Transform& player,
                           engine::Vector3 offset, float followSpeed) {
    const engine::Vector3 current = camera.position();
    const engine::Vector3 followed = player.position();
    const engine::Vector3 target(followed.x + offset.x, current.y, followed.z + offset.z);
    // From x 0 toward 10 at 0.25, the camera goes to 2.5, then 4.375.
    engine::Vector3 next =
        engine::Vector3::Lerp(current, target, std::clamp(followSpeed, 0.0f, 1.0f));
    next.y = current.y;  // exactly: the height is the scene's, whatever the rounding
    camera.SetPosition(next);
    return target;
}
