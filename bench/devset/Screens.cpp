// SPDX-License-Identifier: Apache-2.0
#include "Screens.h"

std::vector<Screen> developmentSet() {
    std::vector<Screen> all;
    // Each family's screens are moved into one list in this order; otherLatinScreens stays out, as
    // the header describes.
    for (auto family :
         {panelScreens, accentedScreens, mixedScriptScreens, kanaScreens, furnitureScreens,
          controlScreens, sizeScreens, cjkPunctuationScreens, plainScreens}) {
        for (Screen& s : family())
            all.push_back(std::move(s));
    }
    return all;
}
