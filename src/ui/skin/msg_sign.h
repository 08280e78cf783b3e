#pragma once
// The sign beside a skinned message box's text: what kind of message it is at a glance.

namespace quobel {

enum class MsgSign { kNone, kInfo, kWarning, kError, kQuestion };

// The picture of a sign in the common skins folder; empty for kNone.
const char* MsgSignPicture(MsgSign sign);

}  // namespace quobel
