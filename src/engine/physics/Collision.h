#pragma once
// What a contact callback is told about the other side of a touch.

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // its object
    Rigidbody* rigidbody = nullptr;    // the body it belongs to, if any
};

}  // namespace engine
