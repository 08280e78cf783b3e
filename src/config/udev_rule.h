#pragma once
// The udev rule that lets the user at the seat open the hidraw nodes of the devices a
// configuration names, made from cfg.ini so that a changed id needs no hand edit:
// `quobelctl udev-rules` prints it, the build installs it, the window installs it
// through polkit.

#include <string>

#include "config/config.h"

namespace quobel {

// The file name; its number must stay below 73 (73-seat-late.rules turns the uaccess
// tag into access rights and sees only tags set before it).
inline constexpr const char* kUdevRuleName = "70-quobel.rules";
// Where the window's polkit install writes it.
inline constexpr const char* kUdevRulePath = "/etc/udev/rules.d/70-quobel.rules";

// The one command that installs the rule, for messages.
inline constexpr const char* kUdevInstallCommand =
    "quobelctl udev-rules | sudo tee /etc/udev/rules.d/70-quobel.rules";

// One line per configured device kind ("SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==..."),
// after a comment naming what it is for.
[[nodiscard]] std::string UdevRules(const Config& cfg);

}  // namespace quobel
