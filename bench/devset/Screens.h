// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "devset/Canvas.h"

#include <vector>

// The families of the development set, each a few screens.
std::vector<Screen> panelScreens();
std::vector<Screen> accentedScreens();
std::vector<Screen> mixedScriptScreens();
std::vector<Screen> kanaScreens();
std::vector<Screen> furnitureScreens();
std::vector<Screen> controlScreens();
std::vector<Screen> sizeScreens();
std::vector<Screen> cjkPunctuationScreens();
std::vector<Screen> plainScreens();
// Latin-script languages the development set leaves out, to check it on text it never shows.
std::vector<Screen> otherLatinScreens();
// Every family in turn: the whole development set.
std::vector<Screen> developmentSet();
