#pragma once
// The small pictures of the menu and its panels, drawn at any size in the image's colour:
// the coin (the counter, the flying coins, the price), the padlock over a locked tile and the
// video sign on the buttons that play a rewarded video.

#include "engine/ui/Image.h"

engine::SpritePtr CoinSprite();
engine::SpritePtr LockSprite();
engine::SpritePtr VideoSprite();
