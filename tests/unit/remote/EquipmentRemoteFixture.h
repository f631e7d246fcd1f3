#pragma once

#include "RemoteFixture.h"

#include <string>
#include <vector>

namespace pupitre::test {

// The remotes of one equipment (multi-remote view, individual remote): a terminal of the given
// `MenuAV`, an equipment document, the home screen shown.
class EquipmentRemoteTest : public RemoteTest {
protected:
    void setUpHome(const std::string& menuAV, const char* equipment) {
        terminal("<MenuAV>" + menuAV + "</MenuAV><ActiviteAuto>0</ActiviteAuto><ButtonScale>100</ButtonScale>");
        platform.storageImpl.write("img/skins/btn.png", FakePictures::encode(40, 40));
        app.globals.setMonMateriel(parse(equipment));
        rooms("<Salle><KElement>1</KElement><LElement>Salon</LElement></Salle>");
        showHome();
        platform.httpImpl.clear();
    }

    // One plain action per page given, of the equipment, at mcA1 of the remote grid; its code
    // names the equipment and the action ("code6-101").
    static std::string equipmentPages(const std::string& equipment, const std::vector<int>& pages) {
        std::string xml = "<Interface>";
        int key = 100;
        for (int page : pages) {
            std::string p = std::to_string(page), k = std::to_string(++key);
            xml += "<Action Page=\"" + p + "\"><Kctn>" + k + "</Kctn><Pg>" + p + "</Pg><KMtrl>" + equipment +
                   "</KMtrl><PsMtrc>mcA1</PsMtrc><KBtn>btn</KBtn><Vnc>0</Vnc><Cmprtmnt>1</Cmprtmnt><Cd_IR>code" +
                   equipment + "-" + k + "</Cd_IR></Action>";
        }
        return xml + "</Interface>";
    }
    void answerPages(const std::string& equipment, const std::vector<int>& pages) {
        reply("&KMateriel=" + equipment + "&", equipmentPages(equipment, pages));
    }
};

} // namespace pupitre::test
