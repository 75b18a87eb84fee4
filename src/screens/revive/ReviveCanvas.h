#pragma once
// The revive offer as a match scene places it: its own canvas above the match overlay, a dim
// layer over the frozen arena that takes every touch, and a card in the middle of the screen
// with the countdown and the "Revive" button, within easy reach of a thumb.

class RevivePanel;

RevivePanel* BuildReviveCanvas();
