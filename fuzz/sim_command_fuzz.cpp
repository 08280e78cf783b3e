// The command lines of the simulated devices' socket (quobelctl sim ...): any line, the
// poke's report, offset and bytes above all, changes only what a device may hold.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "config/config.h"
#include "sim/sim_backend.h"
#include "sim/sim_control.h"

namespace {

quobel::Config SimConfig() {
    quobel::Config cfg;
    cfg.gVar.nMsFw = 10;
    cfg.gVar.nKbFw = 20;
    cfg.gVar.nPadFw = 40;
    cfg.gVar.MsDev.wVid = cfg.gVar.KbDev.wVid = cfg.gVar.PadDev.wVid = 0x1209;
    cfg.gVar.MsDev.wPid = 1;
    cfg.gVar.KbDev.wPid = 2;
    cfg.gVar.PadDev.wPid = 3;
    return cfg;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const quobel::Config cfg = SimConfig();
    const std::unique_ptr<quobel::SimBackend> sim = quobel::MakeSimulatedDevices(cfg);
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::string answer = quobel::RunSimCommand(*sim, line);
    if (answer.rfind("ok\n", 0) != 0 && answer.rfind("error: ", 0) != 0) std::abort();
    // A block never grows past its report.
    for (quobel::SimDevice* d : {static_cast<quobel::SimDevice*>(sim->Mouse()),
                                 static_cast<quobel::SimDevice*>(sim->Keyboard()),
                                 static_cast<quobel::SimDevice*>(sim->Pad())}) {
        for (const quobel::SimDevice::DumpEntry& e : d->Dump()) {
            if (e.bytes.size() > 1144) std::abort();
        }
    }
    return 0;
}
