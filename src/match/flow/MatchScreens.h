#pragma once
// The screens a match drives, as the match controller sees them. The screens themselves live
// with the other screens and read the controller; the controller only opens and closes them,
// so the match never depends on how a screen is built.

#include <functional>

// The in-match overlay (waiting panel, countdown, clock, head count).
class IGamePlayScreen {
  public:
    virtual ~IGamePlayScreen() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

// The result screen; `coinEarn` is what the player earned in the match.
class IGameEndScreen {
  public:
    virtual ~IGameEndScreen() = default;
    virtual void Show(int coinEarn) = 0;
    virtual void Hide() = 0;
};

// The revive offer at the player's first death; `onCloseWithoutRevive` runs when the player
// does not come back.
class IReviveScreen {
  public:
    virtual ~IReviveScreen() = default;
    virtual void Show(std::function<void()> onCloseWithoutRevive) = 0;
    virtual void Hide() = 0;
};

// The rating question after some wins.
class IRateScreen {
  public:
    virtual ~IRateScreen() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};
