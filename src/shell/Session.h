#pragma once

#include "engine/ProfileAddresses.h"
#include "platform/DocumentFlag.h"
#include "platform/XmlDocument.h"

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <string>

namespace pupitre {

class IRDB;

// The member's session: who signed in, the service location and mode, the room, the activity,
// the member's equipment and rooms, and the profile kept in the local and protected stores.
class Session {
public:
    Session(std::string siteDistant, std::string siteLocal)
        : siteDistant_(std::move(siteDistant)), siteLocal_(std::move(siteLocal)) {}
    virtual ~Session() = default;

    // Member identity.
    const std::string& KMembre() const { return KMembre_; }
    const std::string& Pseudo() const { return Pseudo_; }
    const std::string& MDP() const { return MDP_; }
    void setKMembre(std::string value) { KMembre_ = std::move(value); }
    void setPseudo(std::string value) { Pseudo_ = std::move(value); }
    void setMDP(std::string value) { MDP_ = std::move(value); }

    // The room.
    const std::string& KSalle() const { return KSalle_; }
    const std::string& LSalle() const { return LSalle_; }
    bool bRoomLocked() const { return bRoomLocked_; }
    void setKSalle(std::string value) { KSalle_ = std::move(value); }
    void setLSalle(std::string value) { LSalle_ = std::move(value); }
    void setRoomLocked(bool value) { bRoomLocked_ = value; }

    // Service location and mode.
    const std::string& siteDistant() const { return siteDistant_; }
    const std::string& siteLocal() const { return siteLocal_; }
    const std::string& siteURL() const { return siteURL_; }
    const std::string& CfgLocale() const { return CfgLocale_; }
    // Local mode: the configuration is read from the local store.
    bool localMode() const { return DocumentFlag::isSet(CfgLocale_); }
    void setSiteURL(std::string value) { siteURL_ = std::move(value); }
    void setCfgLocale(std::string value) { CfgLocale_ = std::move(value); }

    // The activity: its theme and the categories of its source, destination and third member.
    const std::string& KThematique() const { return KThematique_; }
    const std::string& OldKThematique() const { return OldKThematique_; }
    const std::string& KCategorie1() const { return KCategorie1_; }
    const std::string& KCategorie2() const { return KCategorie2_; }
    const std::string& KCategorie3() const { return KCategorie3_; }
    const std::string& LCategorie1() const { return LCategorie1_; }
    const std::string& LCategorie2() const { return LCategorie2_; }
    const std::string& LCategorie3() const { return LCategorie3_; }
    const std::string& FondPersoActivite() const { return FondPersoActivite_; }
    // The personal-background modes of an activity (`FondPersoActivite`); any other: none.
    static constexpr const char* BackgroundPerActivity = "1";
    static constexpr const char* BackgroundPerPage = "2";
    void setKThematique(std::string value) { KThematique_ = std::move(value); }
    void setOldKThematique(std::string value) { OldKThematique_ = std::move(value); }
    void setKCategorie1(std::string value) { KCategorie1_ = std::move(value); }
    void setKCategorie2(std::string value) { KCategorie2_ = std::move(value); }
    void setKCategorie3(std::string value) { KCategorie3_ = std::move(value); }
    void setLCategorie1(std::string value) { LCategorie1_ = std::move(value); }
    void setLCategorie2(std::string value) { LCategorie2_ = std::move(value); }
    void setLCategorie3(std::string value) { LCategorie3_ = std::move(value); }
    void setFondPersoActivite(std::string value) { FondPersoActivite_ = std::move(value); }

    // Start-up: true until the first room is shown; whether the skin is to be downloaded again.
    bool bDemarrage() const { return bDemarrage_; }
    bool bChargerSkin() const { return bChargerSkin_; }
    void setDemarrage(bool value) { bDemarrage_ = value; }
    void setChargerSkin(bool value) { bChargerSkin_ = value; }

    // The IR database client: made by the IR database browser on its first opening, then kept
    // for the rest of the run.
    const std::shared_ptr<IRDB>& myIRDB() const { return myIRDB_; }
    void setMyIRDB(std::shared_ptr<IRDB> value) { myIRDB_ = std::move(value); }

    // The member's equipment per room (`Salle` / `Mtrl`, with the state memory) and room list.
    const XmlDocument& monMateriel() const { return monMateriel_; }
    const XmlDocument& ListeSalles() const { return ListeSalles_; }
    void setMonMateriel(XmlDocument value) { monMateriel_ = std::move(value); }
    void setListeSalles(XmlDocument value) { ListeSalles_ = std::move(value); }

    // The protected-store entry of a member's password.
    virtual std::string passwordEntry(const std::string& member) const = 0;
    // Copies the profile into the session, taking the password from the protected store (or, for
    // a profile of the older form, from the document, then keeping it in the protected store).
    // Calls done with the addresses for the engine once the password is known. A profile that
    // carries the gateway password hands it to the protected store (an empty one removes it);
    // one without it leaves the stored one as it is.
    virtual void lectureProfil(const pugi::xml_node& profile, std::function<void(const ProfileAddresses&)> done) = 0;
    // Stores a profile as "profil.xml", every element but the passwords.
    virtual void writeProfile(const pugi::xml_node& profile) = 0;

private:
    std::string siteDistant_;
    std::string siteLocal_;
    std::string KMembre_, Pseudo_, MDP_;
    std::string KSalle_, LSalle_;
    bool bRoomLocked_ = false;
    std::string siteURL_, CfgLocale_;
    std::string KThematique_, OldKThematique_;
    std::string KCategorie1_, KCategorie2_, KCategorie3_;
    std::string LCategorie1_, LCategorie2_, LCategorie3_;
    std::string FondPersoActivite_;
    bool bDemarrage_ = true;
    bool bChargerSkin_ = false;
    std::shared_ptr<IRDB> myIRDB_;
    XmlDocument monMateriel_, ListeSalles_;
};

} // namespace pupitre
