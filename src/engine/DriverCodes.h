#pragma once

namespace pupitre {

// Driver codes (`PltPr` of a command record, `Type` of a unit). The engine carries them as its
// own constants (`Emetteur::PiloteParGCIR`); screens that only name a driver include this alone.
struct DriverCodes {
    static constexpr const char* PiloteParUSBUIRT = "0";
    static constexpr const char* PiloteParCOM1 = "1";
    static constexpr const char* PiloteParCOM2 = "2";
    static constexpr const char* PiloteParURL = "3";
    static constexpr const char* PiloteParEthernet = "4";
    static constexpr const char* PiloteParIRTrans = "6";
    static constexpr const char* PiloteParGCIR = "7";
    static constexpr const char* PiloteParZB_X2D433 = "8";
    static constexpr const char* PiloteParZB_X2D868 = "9";
    static constexpr const char* PiloteParZB_VISONIC433 = "10";
    static constexpr const char* PiloteParZB_CHACONV2 = "11";
    static constexpr const char* PiloteParZB_CHACONV1 = "12";
    static constexpr const char* PiloteParZB_X10 = "13";
    static constexpr const char* PiloteParZB_ZWAVE = "14";
    static constexpr const char* PiloteParOWN = "17";
    static constexpr const char* PiloteParGCRS232 = "20";
    static constexpr const char* PiloteParGCCC = "21";
    static constexpr const char* PiloteParURL_JEEDOM = "25";
    static constexpr const char* PiloteParURL_HUE = "26";
    static constexpr const char* PiloteParEvntGhst = "28";
    static constexpr const char* PiloteParZB_X2D868shttr = "30";
};

} // namespace pupitre
