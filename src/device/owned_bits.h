#pragma once
// Bits of a block that the device itself changes (its buttons, its own state): a
// read-back compares everything else.

#include <cstddef>
#include <cstdint>

namespace quobel {

struct OwnedBits {
    std::size_t offset = 0;  // data byte after the report ID
    std::uint8_t mask = 0;   // the bits the device owns
};

}  // namespace quobel
