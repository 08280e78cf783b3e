/*
 * Builds the text of a udev rules file: a fixed comment header, then one block for each device
 * kind the configuration marks as configured. Each block is a comment with the kind's name and one
 * rule that adds the uaccess tag to hidraw nodes whose vendor and product ids match the configured
 * ones. Kinds that are not configured add nothing, so with none configured the result is the
 * header alone.
 */
#include "config/udev_rule.h"

#include <cstdio>

#include "config/device_ident.h"
#include "config/device_kinds.h"

namespace quobel {

std::string UdevRules(const Config& cfg) {
    std::string out =
        "# Lets the user logged in at the seat open the HID nodes of the devices quobel\n"
        "# configures, without root. Made by `quobelctl udev-rules` from cfg.ini ([MS], [KB]\n"
        "# and [PAD] VID/PID): make it again after changing an id.\n"
        "# The number must stay below 73: 73-seat-late.rules turns the uaccess tag into access\n"
        "# rights, and it only sees tags set before it runs.\n"
        "# Install: quobelctl udev-rules | sudo tee /etc/udev/rules.d/70-quobel.rules\n"
        "#          sudo udevadm control --reload-rules && sudo udevadm trigger --subsystem-match=hidraw\n";
    for (const DeviceKind kind : kDeviceKinds) {
        if (!IsConfigured(cfg.gVar, kind)) continue;
        const DeviceIdent id = IdentOf(cfg, kind);
        char line[160];
        // %04x writes lowercase hex padded to four digits, so vendor 0x1A2B becomes 1a2b and 0xC
        // becomes 000c. snprintf would cut a line longer than 159 characters.
        std::snprintf(line, sizeof line,
                      "\n# %s\nSUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"%04x\", ATTRS{idProduct}==\"%04x\", "
                      "TAG+=\"uaccess\"\n",
                      std::string(KindName(kind)).c_str(), unsigned{id.vid}, unsigned{id.pid});
        out += line;
    }
    return out;
}

}  // namespace quobel
