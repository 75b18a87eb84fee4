#pragma once
// The shop as the menu makes it at each opening: a sheet over the lower part of the screen,
// under the character, with a scrolling grid of tiles ("Tile<id>", three to a row), the close
// button ("ShopClose"), the coin button that unlocks a random entry ("UnlockRandom", green when
// the player can pay, grey when not) and the free-coins button ("FreeCoins").

#include "engine/core/World.h"

engine::Template SkinPanelTemplate();
