#pragma once
// The colours every screen of the game shares, so a panel over the match, the result screen
// and the menus read as one game: the dark blue card the panels sit on, the dim veil over what
// lies behind a panel, the gold of coins and titles, and the green of the buttons that go on.

#include "engine/core/Color.h"

namespace palette {

inline constexpr engine::Color CARD{0.1f, 0.12f, 0.24f, 0.96f};
inline constexpr engine::Color DIM{0.02f, 0.02f, 0.06f, 0.6f};
inline constexpr engine::Color GOLD{1.0f, 0.8f, 0.22f};
inline constexpr engine::Color GREEN{0.22f, 0.72f, 0.3f};

}  // namespace palette
