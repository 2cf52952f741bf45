#pragma once
// The game processes' keyboard and mouse as a player of their own, while the object lives: what the
// per-user "Config.ini" of the game's settings folder says. The first-time tips stay off, so that
// no lesson covers the view a test looks at or holds the input a test sends.
#include <string>

#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/tests/GameProcess.h"

namespace Harvo::Testing {

struct KeyboardAndMouseOnTheirOwn {
    KeyboardAndMouseOnTheirOwn()
    {
        Harvo::Testing::createFolders(folder);
        Plinth::Testing::writeWholeFile(config, "kbmouseseparate 1\nhelptips 0\n");
    }
    ~KeyboardAndMouseOnTheirOwn() { Plinth::Testing::deleteFile(config); }

    std::string folder = Harvo::Testing::gameAppDataFolder();
    std::string config = folder + "Config.ini";
};

} // namespace Harvo::Testing
