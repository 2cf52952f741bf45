#pragma once
// The null-renderer fixture lives in testsupport/, where the game's tests share it.
#include "game/gui/testsupport/GuiLayerFixture.h"
