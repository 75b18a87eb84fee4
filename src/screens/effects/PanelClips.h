#pragma once
// How the game's panels come and go: the whole panel fades while its card (the child named
// `card`) grows from `smallest` of its size to full, or shrinks back. Screens give their
// animators an "Appear" clip from 0 to 1 and a "Disappear" clip from 1 to 0.

#include "engine/tween/Easing.h"
#include "engine/ui/Animator.h"

engine::AnimationClip PanelClip(const char* name, float from, float to, float seconds,
                                float smallest, engine::Ease ease, const char* card = "Card");
