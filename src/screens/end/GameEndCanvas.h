#pragma once
// The end-of-match screen as a match scene places it, laid out for a phone held upright: the
// title at the top, the player's kills, best spree and coins under it, the ranking of
// `rows` rows in the middle (the player's row green, the names of the fallen red), the
// progress towards the next map with its picture, and the two big buttons at the bottom
// within reach of a thumb: "DoubleCoins" over "Continue". The canvas sits over the revive
// offer and under the rating panel; it is built active and hidden, touches passing through.

class GameEndUI;

GameEndUI* BuildGameEndCanvas(int rows);
