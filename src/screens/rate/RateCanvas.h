#pragma once
// The rating question as a match scene places it: its own canvas above the end-of-match
// screen, a dim layer that keeps the taps from the screen below, and a card with a row of
// five big stars (`Star1` to `Star5`), the `Rate` button under them and the close button
// `RateClose` in the card's corner, all sized for a thumb.

class RatePanel;

RatePanel* BuildRateCanvas();
