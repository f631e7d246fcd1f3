/*
 * Builds the two button grids as XML text, parsed into a new document at each call, and looks up
 * texts whose keys end in the platform name.
 */
#include "shell/specificDevice.h"

namespace pupitre {

static XmlDocument parseGrid(const std::string& points) {
    auto doc = std::make_shared<pugi::xml_document>();
    // pugixml copies the text given to load_string, so the temporary string may go right after.
    doc->load_string(("<Matrice>" + points + "</Matrice>").c_str());
    return doc;
}

XmlDocument specificDevice::getMatriceXML() {
    std::string points = "<Point Pos=\"mcX1\"><PosX>310</PosX><PosY>41</PosY></Point>"
                         "<Point Pos=\"mcX3\"><PosX>344.95</PosX><PosY>41</PosY></Point>"
                         "<Point Pos=\"mcX2\"><PosX>379</PosX><PosY>41</PosY></Point>";
    points += Globals::calculeMatrice(136, 1, 7, 39, 73, 68, 70);
    points += Globals::calculeMatrice(171, 8, 13, 39, 73, 68, 70);
    return parseGrid(points);
}

XmlDocument specificDevice::getMatriceTU() {
    return parseGrid(Globals::calculeMatriceTU(1, TU_ColFin, 40, 75, 17, 17));
}

std::string specificDevice::getMsg(const Texts& texts, const std::string& key) {
    // The key "Aide" is looked up as "AideAndroid".
    return texts.getMsg(key + strPlateForme);
}

} // namespace pupitre
