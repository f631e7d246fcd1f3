/*
 * Computes both menu bars as plain lists of elements, from the terminal's setting and the skin's
 * sizes, without creating anything on screen. The title row comes first and its height places the
 * sequence buttons below it, which start hidden until their bar learns which sequences exist. The
 * bars recognise the elements by name, so a name changed here must change there too.
 */
#include "menus/MenuBarLayout.h"

#include "shell/MenuModes.h"

namespace pupitre {

std::vector<BarElement> MenuBarLayout::av(const std::string& menuAV, const SkinSize& size) {
    bool oneTitle = menuAV == MenuAVModes::MultiRemote || menuAV == MenuAVModes::SingleRemote;
    std::vector<BarElement> bar;
    BarElement title{"mcBtnAudioVideo", oneTitle ? "mcBtnAudioVideo" : "mcBtnMenuStd",
                     oneTitle ? "fTxtTitreAV" : "fTxtTitreActiviteAV"};
    Size titleSize = size(title.skin);
    bar.push_back(title);
    if (!oneTitle) bar.push_back({"mcBtnTI", "mcBtnMenuStd", "fTxtTelcoIndiv", titleSize.width + Gap, 0});
    // With a title 40 high, the sequence buttons start at 50.
    double y = titleSize.height + BelowTitle;
    double second = size("mcBtnMacroAV1").width + Gap;
    bar.push_back({"mcBtnSequence1", "mcBtnMacroAV1", "fTxtSequence1", 0, y, false});
    bar.push_back({"mcBtnSequence2", "mcBtnMacroAV2", "fTxtSequence2", second, y, false});
    // Drawn above the first button, at its place.
    bar.push_back({"mcBtnSequence7", "mcBtnMacroAV3", "fTxtSequence3", 0, y, false});
    return bar;
}

std::vector<BarElement> MenuBarLayout::dom(const std::string& menuDom, const SkinSize& size) {
    std::vector<BarElement> bar;
    double titleHeight = 0;
    if (menuDom == MenuDomModes::ModuleGroups || menuDom == MenuDomModes::LightingScenes) {
        bool groups = menuDom == MenuDomModes::ModuleGroups;
        bar.push_back({"mcBtnDomotique", "mcBtnDomotique", groups ? "fTxtTitreDomotique" : "fTxtTitreScene"});
        titleHeight = size("mcBtnDomotique").height;
    } else {
        // Two standard buttons, shown only with both titles; the bar's own title otherwise.
        bool two = menuDom == MenuDomModes::Both;
        // All three title elements are created in either case and only their visibility differs,
        // so the bar has a button behind each name.
        bar.push_back({"mcBtnDomotique", "mcBtnDomotique", "", 0, 0, !two});
        double next = size("mcBtnMenuStd").width + Gap;
        bar.push_back({"mcBtnDom", "mcBtnMenuStd", two ? "fTxtTitreDomotique" : "", 0, 0, two});
        bar.push_back({"mcBtnFutronix", "mcBtnMenuStd", two ? "fTxtTitreScene" : "", next, 0, two});
        // Only the row that shows sets the height.
        titleHeight = size(two ? "mcBtnMenuStd" : "mcBtnDomotique").height;
    }
    double y = titleHeight + BelowTitle;
    double x = 0;
    for (int n = 1; n <= 3; ++n) {
        std::string number = std::to_string(n);
        bar.push_back({"mcBtnSequence" + number, "mcBtnMacroDom" + number, "fTxtSequenceDom_" + number, x, y, false});
        // Each button starts after the widths before it: skins 80 and 90 wide give x = 0, 82 and
        // 174.
        x += size("mcBtnMacroDom" + number).width + Gap;
    }
    return bar;
}

} // namespace pupitre
