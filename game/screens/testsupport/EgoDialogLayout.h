#pragma once
// The layout of an ego dialog for the tests of the dialogs and of the screens that open them.
#include <string>

#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/screens/testsupport/EgoControlLooks.h"

namespace Vornak::dov::Testing {

// An ego dialog's layout under its root window: the ego control (arrows on the left) in the dialog
// box, the warning box with its label, and the accept, cancel and ego mode prompts.
inline std::string egoDialogLayout(const std::string& root)
{
    return layoutFile(
        win("DefaultWindow", root.c_str(), kWhole.c_str(),
            win("DefaultWindow", "Content", kWhole.c_str(),
                win("DefaultWindow", "DialogBox", "{{0,0},{0,100},{0,1280},{0,300}}",
                    egoControlWindow("EgoControl", "{{0,100},{0,0},{0,500},{0,100}}")) +
                    win("DefaultWindow", "WarningBox", "{{0,0},{0,400},{0,1280},{0,450}}",
                        win("DefaultWindow", "WarningLabel", kWhole.c_str())) +
                    prompts("ButtonOkay", "ButtonCancel", "ButtonEgoMode"))));
}

} // namespace Vornak::dov::Testing
