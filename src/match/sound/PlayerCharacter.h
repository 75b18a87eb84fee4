#pragma once
// What the sound components need to know of the character they sit under: whether it is the
// player's. The character component implements it.

class IPlayerCharacter {
  public:
    virtual ~IPlayerCharacter() = default;
    virtual bool IsPlayer() const = 0;
};
