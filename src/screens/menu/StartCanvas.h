#pragma once
// The start panel as the menu makes it over itself: a dim layer that takes every touch, and a
// card in the middle with the offer of a random start weapon for a video ("StartWeapon"),
// the way to start without it ("NoThanks") and the close button ("StartClose").

#include "engine/core/World.h"

engine::Template StartPanelTemplate();
