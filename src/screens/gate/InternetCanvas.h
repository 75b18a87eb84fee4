#pragma once
// The connectivity gate with its panel: a card saying there is no connection, with a close
// button named "InternetClose", over every screen but the loading screen. Made once, in the
// first scene; it keeps itself across scenes.

class InternetChecker;

InternetChecker* BuildInternetChecker();
