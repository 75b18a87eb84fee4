#pragma once
// Which catalogue an entry belongs to: skins (the whole character) or hats.

enum class SkinType { Skin = 0, Hat = 1 };
