#pragma once
// The follow step the game's cameras share (the main camera and the minimap's): once a frame,
// after every Update, the camera goes toward the point above what it follows, at its own
// height.

#include "engine/core/Transform.h"

// Moves `camera` from where it is toward (`player`.x + `offset`.x, its own y, `player`.z +
// `offset`.z) by the factor `followSpeed` clamped to 0..1: 1 or more lands on the point, less
// covers that share of the way each frame (a share per frame, not per second). Returns the
// point aimed at.
engine::Vector3 FollowStep(engine::Transform& camera, const engine::Transform& player,
                           engine::Vector3 offset, float followSpeed);
