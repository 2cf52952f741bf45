#pragma once
// The front end's screens on entities of the menus' test support, with small layouts of the
// windows they look up (the menus' test widget types, 1280 x 720 at the display's origin).
#include <string>

#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"

namespace Vornak::dov::Testing {

// A layout file whose root fills the display and holds the markup. Windows here always name their
// contents: with three texts `window` would make a plain window of the first name.
inline std::string screenLayout(const std::string& root, const std::string& inside)
{
    loadMenuTestsScheme();
    return layoutFile(window("DefaultWindow", root, "{{0,0},{0,0},{0,1280},{0,720}}", inside));
}

// A button 300 x 40 at the top edge given; hidden when asked.
inline std::string button(const std::string& name, int top, bool visible = true)
{
    return window("MenuTests/Button", name,
                  "{{0,100},{0," + std::to_string(top) + "},{0,400},{0," + std::to_string(top + 40) + "}}",
                  visible ? "" : property("Visible", "false"));
}

inline std::string arrow() { return window("MenuTests/Panel", "Arrow", "{{0,60},{0,100},{0,90},{0,140}}", ""); }

// The title's seven items, the pad help hidden, and its arrow.
inline std::string titleScreenLayout()
{
    const char* items[] = {"Play", "Customize", "Options", "Progress", "HowToPlay", "XboxHelp", "Exit"};
    std::string column;
    for (int index = 0; index < 7; ++index)
        column += button(items[index], 100 + 50 * index, index != 5);
    return screenLayout("StartScreen", window("DefaultWindow", "MenuContainer", "{{0,0},{0,0},{1,0},{1,0}}", column) +
                                           arrow());
}

// The main menu's modes, prompts, high-score window and runner.
inline std::string mainMenuLayout()
{
    const std::string modes = window("DefaultWindow", "GameModes", "{{0,0},{0,0},{1,0},{1,0}}",
                                     button("Exhibition", 100) + button("Season", 150));
    std::string prompts;
    int top = 600;
    for (const char* name : {"ButtonStart", "ButtonBack", "ButtonSignIn", "ButtonLeaderboards"})
        prompts += button(name, top += 2);
    const std::string board =
        window("MenuTests/Panel", "LeaderBoardType", "{{0,0},{0,0},{1,0},{0,30}}",
               window("MenuTests/Panel", "SubType", "{{0,0},{0,30},{1,0},{0,60}}", "")) +
        window("MenuTests/List", "ScoreGrid", "{{0,0},{0,60},{1,0},{1,0}}",
               window("MenuTests/Panel", "MessageLabel", "{{0,10},{0,10},{0,300},{0,40}}", "") + button("L1", 300) +
                   button("R1", 350));
    return screenLayout("TitleScreen",
                        window("DefaultWindow", "MenuContainer", "{{0,0},{0,0},{1,0},{1,0}}", modes) + arrow() +
                            window("DefaultWindow", "LowerBox_Container", "{{0,0},{0,0},{1,0},{1,0}}", prompts) +
                            window("DefaultWindow", "HighScoreWindow", "{{0,640},{0,100},{0,1200},{0,500}}", board) +
                            window("DefaultWindow", "RedRunner_Container", "{{0,0},{0,0},{0,100},{0,100}}", ""));
}

} // namespace Vornak::dov::Testing
