/*
 * Finds a skin by name under the running platform's node and reads its size from there. A failed
 * step yields pugixml's null node, which the next calls accept, so a missing platform, skin,
 * dimension or attribute ends as a size of 0.
 */
#include "shell/SkinEntry.h"

#include "shell/specificDevice.h"

namespace pupitre {

pugi::xml_node SkinEntry::of(const XmlDocument& skin, const std::string& name) {
    if (!skin) return {};
    return skin->document_element()
        .find_child_by_attribute("PlateForme", "ref", specificDevice::strPlateForme)
        .find_child_by_attribute("Skin", "ref", name.c_str());
}

double SkinEntry::width(const XmlDocument& skin, const std::string& name) {
    return of(skin, name).child("dimension").attribute("largeur").as_double();
}

double SkinEntry::height(const XmlDocument& skin, const std::string& name) {
    return of(skin, name).child("dimension").attribute("hauteur").as_double();
}

} // namespace pupitre
