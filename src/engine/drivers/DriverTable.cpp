/*
 * Builds the lookup from a record's `PltPr` code to the driver that encodes it. Each call makes a
 * fresh set of drivers behind shared pointers, so whoever holds the returned map keeps them alive.
 * A code with no entry has no driver, and a new driver family needs its own line here.
 */
#include "engine/drivers/DriverTable.h"

#include "engine/Emetteur.h"
#include "engine/drivers/EthernetDriver.h"
#include "engine/drivers/EventGhostDriver.h"
#include "engine/drivers/GlobalCacheIRDriver.h"
#include "engine/drivers/GlobalCacheSerialDriver.h"
#include "engine/drivers/HttpDriver.h"
#include "engine/drivers/HueDriver.h"
#include "engine/drivers/IRTransDriver.h"
#include "engine/drivers/JeedomDriver.h"
#include "engine/drivers/OpenWebNetDriver.h"
#include "engine/drivers/RelayDriver.h"
#include "engine/drivers/UsbUirtDriver.h"
#include "engine/drivers/ZibaseDriver.h"

namespace pupitre {

std::map<std::string, std::shared_ptr<Driver>> DriverTable::make() {
    using E = Emetteur;
    // One object answers for the eight Zibase codes, since ZibaseDriver::send reads `PltPr` from
    // the record again to choose the protocol word. A Zibase code added here also needs its word
    // in ZibaseDriver::protocolWord, or its commands go out with an empty one.
    auto zibase = std::make_shared<ZibaseDriver>();
    return {
        {E::PiloteParUSBUIRT, std::make_shared<UsbUirtDriver>()},
        {E::PiloteParURL, std::make_shared<HttpDriver>()},
        {E::PiloteParEthernet, std::make_shared<EthernetDriver>()},
        {E::PiloteParIRTrans, std::make_shared<IRTransDriver>()},
        {E::PiloteParGCIR, std::make_shared<GlobalCacheIRDriver>()},
        {E::PiloteParOWN, std::make_shared<OpenWebNetDriver>()},
        {E::PiloteParGCRS232, std::make_shared<GlobalCacheSerialDriver>()},
        {E::PiloteParGCCC, std::make_shared<RelayDriver>()},
        {E::PiloteParURL_JEEDOM, std::make_shared<JeedomDriver>()},
        {E::PiloteParURL_HUE, std::make_shared<HueDriver>()},
        {E::PiloteParEvntGhst, std::make_shared<EventGhostDriver>()},
        {E::PiloteParZB_X2D433, zibase},
        {E::PiloteParZB_X2D868, zibase},
        {E::PiloteParZB_VISONIC433, zibase},
        {E::PiloteParZB_CHACONV2, zibase},
        {E::PiloteParZB_CHACONV1, zibase},
        {E::PiloteParZB_X10, zibase},
        {E::PiloteParZB_ZWAVE, zibase},
        {E::PiloteParZB_X2D868shttr, zibase},
    };
}

} // namespace pupitre
