#pragma once
// What the tests of the dialogs and overlays share: window markup with every argument given, the
// prompts of a dialog layout, the dialogs' fonts, the input test world whose users and pads the
// host answers with, and a calling entity whose input is probed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <CEGUI/FontManager.h>
#include <CEGUI/ImageManager.h>

#include "game/gui/CeguiGuard.h"
#include "game/gui/testsupport/GuiLayerFixture.h"

#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/TestScreens.h"

namespace Vornak::dov::Testing {

inline const std::string kWhole = "{{0,0},{0,0},{1,0},{1,0}}";

// A window of layout markup; every argument given, so that no other overload is taken.
inline std::string win(const char* type, const char* name, const char* area, const std::string& inside = "")
{
    return window(std::string(type), std::string(name), std::string(area), inside);
}

// The prompts sit at y 600-650: the accept prompt from x 100 to 300, the cancel prompt from 400,
// and a third prompt, when named, from 700.
inline std::string prompts(const char* acceptName, const char* cancelName, const char* thirdName = nullptr)
{
    auto glyphButton = [](const char* name, const char* area) {
        return win("MenuTests/Button", name, area,
                   win("DefaultWindow", "__auto_buttonimage", "{{0,0},{0,0},{0,40},{0,40}}"));
    };
    return win("DefaultWindow", "LowerBox_Container", "{{0,0},{0,600},{0,1280},{0,650}}",
               glyphButton(acceptName, "{{0,100},{0,0},{0,300},{1,0}}") +
                   glyphButton(cancelName, "{{0,400},{0,0},{0,600},{1,0}}") +
                   (thirdName ? glyphButton(thirdName, "{{0,700},{0,0},{0,900},{1,0}}") : ""));
}
inline constexpr float kAcceptX = 200.0f;
inline constexpr float kCancelX = 500.0f;
inline constexpr float kPromptY = 625.0f;

// The dialogs' two fonts, each a glyph of 8 x 16 pixels for the printable ASCII characters and
// U+1F3B2; once per CEGUI start.
inline void loadDialogFonts()
{
    Gui::Testing::GuiFiles files;
    files.publish("DialogFonts.imageset", "<?xml version=\"1.0\" ?><Imageset version=\"2\" name=\"DialogFonts\" "
                                          "imagefile=\"DialogFonts.texture\"><Image name=\"Glyph\" xPos=\"0\" "
                                          "yPos=\"0\" width=\"8\" height=\"16\"/></Imageset>");
    files.publish("DialogFonts.texture", "");
    std::string mappings;
    auto map = [&mappings](unsigned codepoint) {
        char mapping[96];
        std::snprintf(mapping, sizeof mapping, "<Mapping codepoint=\"%u\" image=\"Glyph\" horzAdvance=\"9\"/>",
                      codepoint);
        mappings += mapping;
    };
    for (unsigned codepoint = 0x20; codepoint < 0x7F; ++codepoint)
        map(codepoint);
    map(0x1F3B2);
    EXPECT_EQ(Gui::guardCegui([&] {
                  if (!CEGUI::ImageManager::getSingleton().isDefined("DialogFonts/Glyph"))
                      CEGUI::ImageManager::getSingleton().loadImageset("DialogFonts.imageset");
                  for (const char* name : {"DadizIzero_SmallPlain", "DadizIzero_TinyPlain"}) {
                      const std::string file = std::string(name) + ".font";
                      files.publish(file, std::string("<?xml version=\"1.0\" ?><Font version=\"3\" name=\"") + name +
                                              "\" filename=\"DialogFonts\" resourceGroup=\"*\" type=\"Pixmap\" "
                                              "nativeHorzRes=\"1280\" nativeVertRes=\"720\">" + mappings + "</Font>");
                      if (!CEGUI::FontManager::getSingleton().isDefined(name))
                          CEGUI::FontManager::getSingleton().createFromFile(file);
                  }
              }),
              Plinth::PE_OK);
}

// The scheme of the test widgets and the dialogs' fonts, before the first layout that uses them
// loads.
struct TestWidgets {
    TestWidgets()
    {
        loadMenuTestsScheme();
        loadDialogFonts();
    }
};

// Pads 0 to 2 joined; pad 0's user carries the account and never leaves. The host answers with
// their users and reads their pads.
struct DialogWorld {
    DialogWorld()
    {
        host.attach(&input);
        input.joinPads({0, 1, 2});
    }
    // A pad button goes down and up, a frame each, as the device layer reports it.
    void press(const char* button, uint32_t pad = 0)
    {
        input.mDevices.pressPadButton(pad, button);
        input.frame();
        input.mDevices.pressPadButton(pad, button, 0.0f);
        input.frame();
    }
    // The pad goes and its user leaves (a user no menu claims).
    void unplug(uint32_t pad)
    {
        input.plugPad(pad, false);
        input.frame();
    }
    Input::InputOwner* user(int32_t pad) const { return input.userOfPad(pad); }

    MenuTestHost host;
    Input::Testing::InputTestWorld input;
    TestWidgets widgets;
};

// An entity that shows a dialog, with a probe of its input component.
struct CallerEntity {
    CallerEntity() { entity.input().keepBinding(probe.mSource.connect(&Probe::onEvent, &probe)); }
    bool hearsInput() { return probe.isLive(); }

    MenuEntity entity{"Caller"};
    Probe probe;
};

} // namespace Vornak::dov::Testing
