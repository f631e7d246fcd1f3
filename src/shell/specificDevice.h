#pragma once

#include "shell/Globals.h"

#include <array>
#include <string>

namespace pupitre {

// The device-dependent constants: platform name, screen size, the places of the fixed screens,
// and the two grids on which action buttons are laid out. Stored remote pages name grid
// positions, so the names and coordinates are part of the stored data's meaning.
class specificDevice {
public:
    static constexpr const char* strPlateForme = "Android";
    static constexpr int iWidthDevice = 1280, iHeightDevice = 750;

    static constexpr int iPosXLogo = 8, iPosYLogo = 19;
    static constexpr int iPosXMenuDom = 275, iPosYMenuDom = 3;
    static constexpr int iPosXMenuAV = 575, iPosYMenuAV = 2;
    static constexpr int iPosXTimerMessagerie = 825, iPosYTimerMessagerie = 6;
    static constexpr int iPosXBtnAccueil = 1140, iPosYBtnAccueil = 44;
    static constexpr int iPosYmcKCategorie = 106;
    static constexpr int iPosXmcKCategorie1 = 0, iPosXmcKCategorie2 = 427, iPosXmcKCategorie3 = 854;
    static constexpr int iHeightTelco = 645;
    static constexpr int iPosXMenuBas = 8, iPosYMenuBas = 610;
    static constexpr int iBarreMenuY = 600;
    static constexpr int iPosYSalles = 8;
    static constexpr int iPosXBtnMateriel = 6, iPosYBtnMateriel = 8;
    static constexpr int iPosXConfigurator = 300, iPosYConfigurator = 150;
    static constexpr int iPosXConfiguratorTU = 300, iPosYConfiguratorTU = 150;
    static constexpr int iPosXConfiguratorTI = 300, iPosYConfiguratorTI = 150;
    static constexpr int iPosXSourceDest = 8, iPosYSourceDest = 100;
    static constexpr int iPosXGroupeModules = 14;
    static constexpr int iWidthGroupeModule = 414, iHeightGroupeModule = 136;
    static constexpr int iPosXScenes = 18, iPosYScenes = 88;

    static constexpr std::array<const char*, 6> aMatriceX1 = {"A", "B", "C", "D", "E", "F"};
    static constexpr std::array<const char*, 5> aMatriceX2 = {"G", "H", "I", "J", "K"};
    // There is no row Y: Z follows X directly.
    static constexpr std::array<const char*, 30> aMatriceTU_Y = {
        "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K",  "L",  "M",  "N",  "O",
        "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Z", "AA", "AB", "AC", "AD", "AE"};
    static constexpr int TU_ColFin = 71;

    // The remote grid and the fine grid, as "Matrice" documents of "Point" elements.
    static XmlDocument getMatriceXML();
    static XmlDocument getMatriceTU();

    // The catalogue text of the key with the platform name appended.
    static std::string getMsg(const Texts& texts, const std::string& key);
};

} // namespace pupitre
