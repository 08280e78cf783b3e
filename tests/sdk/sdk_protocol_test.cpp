// The lighting SDK protocol: recorded answers to every packet the server answers, the
// changes packets make, and the packets that close a connection.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sdk/sdk_session.h"
#include "sdk_fixture.h"

namespace quobel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each byte becomes two lowercase hex digits, so a whole answer compares as one string with the
// recorded ones; buf holds two digits plus the NUL that snprintf writes.
std::string Hex(const Bytes& b) {
    std::string s;
    char buf[4];
    for (std::uint8_t v : b) {
        std::snprintf(buf, sizeof buf, "%02x", v);
        s += buf;
    }
    return s;
}

// Appends least significant byte first: 0x12345678 becomes 78 56 34 12, the order every number in
// a packet uses.
void Le32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Only the low 16 bits are written, so 2 becomes 02 00; lengths and counts that are 16 bits wide
// on the wire go through here.
void Le16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A client's packet, built byte by byte.
Bytes Packet(std::uint32_t dev, std::uint32_t id, const Bytes& data = {}) {
    // The header is 16 bytes: magic, controller index, packet id and data length, each four bytes.
    // WithSize relies on the length sitting at offsets 12 to 15.
    Bytes b = {'O', 'R', 'G', 'B'};
    Le32(b, dev);
    Le32(b, id);
    Le32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}
Bytes U32(std::uint32_t v) {
    Bytes b;
    Le32(b, v);
    return b;
}
// Packet id 40 carries the client's version as four bytes. The recorded answers show 4 coming back
// both for 5 and for 1.
Bytes Version(std::uint32_t v) { return Packet(0, 40, U32(v)); }

// UPDATEMODE / SAVEMODE data: size, mode index, mode data of the given layout.
Bytes ModeData(std::int32_t index, std::uint32_t version, std::uint32_t speed, std::uint32_t brightness,
               std::uint32_t direction, std::uint32_t colour_mode, const std::vector<std::uint32_t>& colours) {
    // Mode index first, then a name of length 2 that counts its NUL. After the size prefix added
    // below, the index is at d[4..7], the length at d[8..9], 'x' at d[10] and the NUL at d[11].
    Bytes m;
    Le32(m, static_cast<std::uint32_t>(index));
    Le16(m, 2);
    m.push_back('x');
    m.push_back(0);
    Le32(m, 0);  // value
    Le32(m, 0);  // flags
    Le32(m, 0);  // speed min
    Le32(m, 0);  // speed max
    // Only layouts of version 3 and up have these two extra words, so an older layout is eight
    // bytes shorter.
    if (version >= 3) {
        Le32(m, 0);
        Le32(m, 0);
    }
    Le32(m, 0);  // colours min
    Le32(m, 0);  // colours max
    Le32(m, speed);
    // Brightness sits between speed and direction only from version 3.
    // ModeOfAVersion0ClientKeepsTheBrightness depends on it being absent.
    if (version >= 3) Le32(m, brightness);
    Le32(m, direction);
    Le32(m, colour_mode);
    // The colour count is 16 bits, followed by four bytes per colour.
    Le16(m, static_cast<std::uint32_t>(colours.size()));
    for (std::uint32_t c : colours) Le32(m, c);
    // The prefix counts its own four bytes. For version 0 with no colours, the mode body is 46
    // bytes and the prefix says 50.
    Bytes d = U32(static_cast<std::uint32_t>(m.size() + 4));
    d.insert(d.end(), m.begin(), m.end());
    return d;
}

// UPDATEZONELEDS data puts the zone index before the count; UPDATELEDS data has none. The prefix
// counts itself, so two colours without a zone give 2 + 8 + 4 = 14.
Bytes Leds(const std::vector<std::uint32_t>& colours, int zone = -1) {
    Bytes d;
    if (zone >= 0) Le32(d, static_cast<std::uint32_t>(zone));
    Le16(d, static_cast<std::uint32_t>(colours.size()));
    for (std::uint32_t c : colours) Le32(d, c);
    Bytes out = U32(static_cast<std::uint32_t>(d.size() + 4));
    out.insert(out.end(), d.begin(), d.end());
    return out;
}

class SdkSessionTest : public ::testing::Test {
protected:
    // service is built from cfg, texts and host, which are declared above it and so are ready
    // first. session is declared after service and binds to it; reordering these members would
    // hand one of them an unbuilt object.
    SdkSessionTest() : service{sdk::MakeDevices(cfg, texts), &host} {}

    // Feeds the packets; the answers in hex; failure when the session closes.
    std::string Answer(const std::vector<Bytes>& packets) {
        // All answers are joined in order. The first packet that closes the session stops the feed
        // and reports the session's error, so the returned hex covers only the packets before it.
        Bytes out;
        for (const Bytes& p : packets) {
            if (!session.Feed(p, out)) {
                ADD_FAILURE() << "closed: " << session.Error();
                break;
            }
        }
        return Hex(out);
    }

    Config cfg = test::SdkConfig();
    TextTable texts;
    test::FakeHost host;
    sdk::Service service;
    sdk::Session session{service};
};

// name becomes the test's name through the lambda at the end of the instantiation, so each must be
// unique and a valid identifier.
struct Recorded {
    const char* name;
    std::vector<Bytes> packets;
    const char* answer;
};

class SdkRecordedTest : public SdkSessionTest, public ::testing::WithParamInterface<Recorded> {};

TEST_P(SdkRecordedTest, AnswersAsRecorded) { EXPECT_EQ(Answer(GetParam().packets), GetParam().answer); }

// The header of an answer: ORGB, controller, packet id, size.
#define HDR(dev, id, size) "4f524742" dev id size
// The answer to a version request: we speak 4.
#define VERSION4 HDR("00000000", "28000000", "04000000") "04000000"

// The controller count of 3 is the mouse, keyboard and pad of SdkConfig. Each case runs in a fresh
// fixture, so a version sent in one case never carries into another.
INSTANTIATE_TEST_SUITE_P(
    Packets, SdkRecordedTest,
    ::testing::Values(
        Recorded{"ControllerCount", {Packet(0, 0)}, HDR("00000000", "00000000", "04000000") "03000000"},
        Recorded{"ProtocolVersionNegotiatedDown", {Version(5)}, HDR("00000000", "28000000", "04000000") "04000000"},
        Recorded{"ProtocolVersionOfAnOlderClient", {Version(1)}, HDR("00000000", "28000000", "04000000") "04000000"},
        Recorded{"ProfileListIsEmpty", {Version(2), Packet(0, 150)},
                 HDR("00000000", "28000000", "04000000") "04000000" HDR("00000000", "96000000", "06000000") "060000000000"},
        Recorded{"PluginListIsEmpty", {Version(4), Packet(0, 200)},
                 HDR("00000000", "28000000", "04000000") "04000000" HDR("00000000", "c8000000", "06000000") "060000000000"},
        Recorded{"ClientPacketsAreNotAnswered",
                 {Packet(0, 50, {'n', 0}), Packet(0, 1000, Bytes(8)), Packet(2, 1100), Packet(2, 1052, Bytes(8))},
                 ""},
        // Controller data, checked field by field once when recorded: data size, type,
        // name, (vendor,) description, version, serial, location, modes with the active
        // one, zones (the keyboard's 2 x 3 matrix), LED names and values, colours.
        Recorded{"PadDataVersion0", {Packet(2, 1)}, "4f5247420200000001000000d5000000"
                 "d5000000070000000c0051204d6f75736520706164000b0051206c69676874696e6700020031000100000f004849443a"
                 "20313230393a303634300002000000000009004566666563742032000100000030010000000000000000000000000000"
                 "000000000000000000000000010000000000090045666665637420340003000000410100000100000003000000010000"
                 "00070000000100000000000000020000000100000000000100050052696e670001000000010000000100000001000000"
                 "00000100050052696e6700000000000100ffff0000"},
        Recorded{"PadDataVersion4", {Version(4), Packet(2, 1, U32(4))}, VERSION4 "4f5247420200000001000000f3000000"
                 "f3000000070000000c0051204d6f7573652070616400020051000b0051206c69676874696e6700020031000100000f00"
                 "4849443a20313230393a3036343000020000000000090045666665637420320001000000300100000000000000000000"
                 "010000000400000000000000000000000000000002000000000000000100000000000900456666656374203400030000"
                 "004101000001000000030000000000000000000000010000000700000001000000000000000000000002000000010000"
                 "0000000100050052696e670001000000010000000100000001000000000000000100050052696e6700000000000100ff"
                 "ff0000"},
        Recorded{"MouseDataVersion3", {Version(3), Packet(0, 1, U32(3))}, VERSION4 "4f5247420000000001000000ed000000"
                 "ed0000000600000002004d00020051000b0051206c69676874696e6700020031000100000f004849443a20313230393a"
                 "3533303700020001000000090045666665637420320001000000300100000000000000000000010000000a0000000000"
                 "000000000000000000000900000000000000010000000000090045666665637420330002000000c50100000100000003"
                 "00000000000000000000000100000007000000020000000000000003000000020000000200ff0000000000ff00010006"
                 "004d6f75736500000000000100000001000000010000000000010006004d6f75736500000000000100ff000000"},
        Recorded{"KeyboardDataVersion1", {Version(1), Packet(1, 1, U32(1))}, VERSION4 "4f52474201000000010000004a010000"
                 "4a0100000500000002004b00020051000b0051206c69676874696e6700020031000100000f004849443a20313230393a"
                 "3036343200030000000000090045666665637420310000000000d3010000010000000400000001000000010000000300"
                 "000000000000020000000100665544000900456666656374203200010000000001000000000000000000000000000000"
                 "000000000000000000000000000000000009004566666563742033000200000020010000000000000000000000000000"
                 "000000000000000000000000010000000000010009004b6579626f617264000200000003000000030000000300000020"
                 "00020000000300000000000000ffffffff01000000ffffffffffffffff02000000030009004b65793a20457363000500"
                 "000007004b65793a2031000900000007004b65793a2051000c0000000300ff00000000ff00000000ff00"}),
    [](const ::testing::TestParamInfo<Recorded>& row) { return std::string(row.param.name); });

// A mode and its colours reach the profile as the lighting page stores them, with the
// flags of the device's lighting block; only SAVEMODE asks for the profile to be stored.
TEST_F(SdkSessionTest, UpdateModeChangesTheEffectLikeThePage) {
    // Mouse mode 1 is effect 2: speed, up/down, seven colours, multicolour.
    Answer({Version(4), Packet(0, 1101, ModeData(1, 4, 3, 0, sdk::kUp, sdk::kColoursModeSpecific, {0x010203, 0x040506}))});
    // Mode index 1 is the mouse's second effect in order, so the profile now runs effect 2.
    ProfileData p = host.Profile();
    EXPECT_EQ(p.Ms.nEffect, 2);
    EXPECT_EQ(p.Ms.Effects[2].nSpeed, 3);
    // sdk::kUp reaches the profile as direction 3.
    EXPECT_EQ(p.Ms.Effects[2].nDir, 3);
    EXPECT_EQ(p.Ms.Effects[2].clr[0], 0x010203u);
    EXPECT_EQ(p.Ms.Effects[2].clr[1], 0x040506u);
    // Two colours were sent, so only swatches 0 and 1 change; swatch 2 keeps SdkProfile's
    // 0xFF0000.
    EXPECT_EQ(p.Ms.Effects[2].clr[2], 0xFF0000u);  // unused swatches keep their colour
    // One mask bit is set per colour given: two colours give 0x3.
    EXPECT_EQ(p.Ms.Effects[2].dwColorMask, 0x3u);
    // Mode-specific colours turn the multicolour switch off.
    EXPECT_EQ(p.Ms.Effects[2].bColorful, 0);

    // Keyboard mode 0: brightness 4 of 4, left, random colour = the multicolour switch.
    Answer({Packet(1, 1102, ModeData(0, 4, 2, 4, sdk::kLeft, sdk::kColoursRandom, {}))});
    p = host.Profile();
    // The keyboard keeps speed 2 as sent; kLeft is stored as direction 1 and kColoursRandom as
    // multicolour on.
    EXPECT_EQ(p.Kb.Effects[0].nSpeed, 2);
    EXPECT_EQ(p.Kb.Effects[0].nBright, 4);
    EXPECT_EQ(p.Kb.Effects[0].nDir, 1);
    EXPECT_EQ(p.Kb.Effects[0].bColorful, 1);

    // Pad mode 1 is effect 3 with seven swatches; out-of-range speeds are clamped.
    Answer({Packet(2, 1101, ModeData(1, 4, 9, 1, 0, sdk::kColoursModeSpecific, {0xABCDEF}))});
    // Mode 1 on the pad selects effect 3, the second effect its mask leaves, and it becomes the
    // running effect.
    p = host.Profile();
    EXPECT_EQ(p.Pad.nEffect, 3);
    // The sent speed of 9 is stored as 3.
    EXPECT_EQ(p.Pad.Effects[3].nSpeed, 3);
    EXPECT_EQ(p.Pad.Effects[3].clr[0], 0xABCDEFu);
    // A single colour sets only bit 0.
    EXPECT_EQ(p.Pad.Effects[3].dwColorMask, 0x1u);

    // One Change call is made per packet, in arrival order. The first goes through packet 1101 and
    // is not saved, the second through 1102 and is saved. The pad call's flags are not checked.
    const auto calls = host.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, DeviceKind::Mouse);
    EXPECT_EQ(calls[0].flags, 0x2u);
    EXPECT_FALSE(calls[0].save);
    EXPECT_EQ(calls[1].kind, DeviceKind::Keyboard);
    EXPECT_EQ(calls[1].flags, 0x2u);
    EXPECT_TRUE(calls[1].save);
    EXPECT_EQ(calls[2].kind, DeviceKind::Pad);
}

// Before version 3 a mode carries no brightness: the stored one stays.
TEST_F(SdkSessionTest, ModeOfAVersion0ClientKeepsTheBrightness) {
    Answer({Packet(1, 1101, ModeData(0, 0, 1, 0, sdk::kRight, sdk::kColoursModeSpecific, {0x00ABCD}))});
    const ProfileData p = host.Profile();
    // 2 is the brightness SdkProfile stores for keyboard effect 0; the version-0 layout carried
    // none to overwrite it.
    EXPECT_EQ(p.Kb.Effects[0].nBright, 2);
    // No Version packet was sent, so the session reads the mode in its starting layout.
    EXPECT_EQ(p.Kb.Effects[0].nSpeed, 1);
    EXPECT_EQ(p.Kb.Effects[0].nDir, 2);
    EXPECT_EQ(p.Kb.Effects[0].clr[1], 0x00ABCDu);  // nColorIndex 1
}

// Per-key colours go to the current colour group by the keys' matrix indexes and are
// written with the group pair once the keyboard is in its per-key mode.
TEST_F(SdkSessionTest, KeyboardLedsArePerKeyColours) {
    // Colours follow the order of LED keys, slots 0, 1 and 3, landing on matrix indexes 5, 9 and
    // 12. Slot 2 is skipped because it has no function.
    Answer({Packet(1, 1050, Leds({0x111111, 0x222222, 0x333333}))});
    ProfileData p = host.Profile();
    EXPECT_EQ(p.Kb.clrKey[0][5], 0x111111u);
    EXPECT_EQ(p.Kb.clrKey[0][9], 0x222222u);
    EXPECT_EQ(p.Kb.clrKey[0][12], 0x333333u);
    // The empty packet 1100 switches the keyboard to its per-key entry, effect 2. After that, LED
    // writes carry flags 0x12 instead of 0.
    Answer({Packet(1, 1100), Packet(1, 1052, [] {
                // Data for 1052 is an LED index followed by a colour, with no size prefix. LED 2
                // is the third key, matrix index 12.
                Bytes d = U32(2);
                Le32(d, 0x00FEDCBA);
                return d;
            }()),
            Packet(1, 1051, Leds({0x444444}, 0))});
    p = host.Profile();
    EXPECT_EQ(p.Kb.nEffect, 2);  // the per-key entry
    EXPECT_EQ(p.Kb.clrKey[0][12], 0xFEDCBAu);
    EXPECT_EQ(p.Kb.clrKey[0][5], 0x444444u);
    const auto calls = host.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].flags, 0u);     // stored: the keyboard runs an effect
    EXPECT_EQ(calls[1].flags, 0x12u);  // header and the current group pair
    EXPECT_EQ(calls[3].flags, 0x12u);
}

TEST_F(SdkSessionTest, LedsOfAGroupTheUserMayNotPaintAreIgnored) {
    // Group 3 lies outside byCustomGp {0, 1}. A separate host and service share the fixture's
    // devices, so only the profile differs.
    ProfileData p = test::SdkProfile();
    p.Kb.nCurGameGroup = 3;  // editable: 0..1
    test::FakeHost locked(p);
    sdk::Service s{service.devices, &locked};
    sdk::Session other(s);
    Bytes out;
    // Feed still returns true: the colours are dropped without closing the connection.
    ASSERT_TRUE(other.Feed(Packet(1, 1050, Leds({0x111111})), out));
    // Group 3 stays at SdkProfile's zero.
    EXPECT_EQ(locked.Profile().Kb.clrKey[3][5], 0u);
}

// The mouse's and the pad's LED is the colour of their one-colour effect.
TEST_F(SdkSessionTest, MouseAndPadLedIsTheStaticColour) {
    // A mouse LED write while effect 2 runs stores effect 1's colour without switching. The pad's
    // 1100 switches it to effect 1, so the following zone write goes out with flags 0x2.
    Answer({Packet(0, 1050, Leds({0x0A0B0C})), Packet(2, 1100), Packet(2, 1051, Leds({0x0D0E0F}, 0))});
    const ProfileData p = host.Profile();
    EXPECT_EQ(p.Ms.Effects[1].clr[0], 0x0A0B0Cu);
    EXPECT_EQ(p.Ms.nEffect, 2);  // stored, the running effect stays
    EXPECT_EQ(p.Pad.nEffect, 1);
    EXPECT_EQ(p.Pad.Effects[1].clr[0], 0x0D0E0Fu);
    const auto calls = host.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].flags, 0u);
    EXPECT_EQ(calls[2].flags, 0x2u);
}

// Bytes that arrive one at a time are answered as when they come at once.
TEST_F(SdkSessionTest, PacketsSplitAcrossReads) {
    // Two packets are joined in one buffer: the version request and a keyboard data request.
    Bytes all = Version(4);
    const Bytes data = Packet(1, 1, U32(4));
    all.insert(all.end(), data.begin(), data.end());
    Bytes whole, split;
    sdk::Session other(service);
    ASSERT_TRUE(session.Feed(all, whole));
    // Each one-byte Feed must succeed even when it completes no packet; partial bytes wait for the
    // rest.
    for (std::uint8_t b : all) ASSERT_TRUE(other.Feed(Bytes{b}, split));
    EXPECT_EQ(Hex(split), Hex(whole));
    // Without this check, two empty outputs would compare equal.
    EXPECT_GT(whole.size(), 100u);
}

struct Bad {
    const char* name;
    std::vector<Bytes> packets;
};

class SdkBadPacketTest : public SdkSessionTest, public ::testing::WithParamInterface<Bad> {};

// Because of the &&, no packet is fed once one has closed the session.
TEST_P(SdkBadPacketTest, ClosesTheConnection) {
    Bytes out;
    bool open = true;
    for (const Bytes& p : GetParam().packets) open = open && session.Feed(p, out);
    EXPECT_FALSE(open);
    EXPECT_FALSE(session.Error().empty());
    // A packet that closes the connection must not reach the profile.
    EXPECT_TRUE(host.Calls().empty());
}

// Only the length field at bytes 12 to 15 changes; the data stays as it is, so the announced size
// and the real one can differ.
Bytes WithSize(Bytes p, std::uint32_t size) {
    for (int i = 0; i < 4; ++i) p[12 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    return p;
}

// Oversized carries no data at all: an announced 65537 bytes is refused from the header alone.
INSTANTIATE_TEST_SUITE_P(
    Packets, SdkBadPacketTest,
    ::testing::Values(
        Bad{"WrongMagic", {{'O', 'R', 'G', 'X', 0, 0, 0, 0}}},
        Bad{"Oversized", {WithSize(Packet(0, 50), 64 * 1024 + 1)}},
        Bad{"UnknownId", {Packet(0, 7)}},
        Bad{"ServerOnlyPacket", {Packet(0, 100)}},
        Bad{"SaveModeBeforeVersion3", {Version(2), Packet(0, 1102, ModeData(0, 2, 1, 0, 0, 0, {}))}},
        Bad{"PluginListBeforeVersion4", {Version(3), Packet(0, 200)}},
        Bad{"ControllerThatDoesNotExist", {Packet(3, 1)}},
        Bad{"CountWithData", {Packet(0, 0, U32(1))}},
        Bad{"VersionWithoutData", {Packet(0, 40)}},
        Bad{"ColourCountDisagrees", {Packet(1, 1050, [] {
                                         // d[4] is the low byte of the colour count, just after
                                         // the size prefix, so the count says 3 while only 2
                                         // colours follow.
                                         Bytes d = Leds({1, 2});
                                         d[4] = 3;
                                         return d;
                                     }())}},
        Bad{"DataSizeDisagrees", {Packet(1, 1050, [] {
                                      Bytes d = Leds({1});
                                      // The prefix claims 99 bytes while the data holds 10.
                                      d[0] = 99;
                                      return d;
                                  }())}},
        Bad{"ZoneThatDoesNotExist", {Packet(1, 1051, Leds({1}, 1))}},
        Bad{"LedThatDoesNotExist", {Packet(0, 1052, [] {
                                        // The mouse is asked for LED index 1, which it does not
                                        // have.
                                        Bytes d = U32(1);
                                        Le32(d, 0);
                                        return d;
                                    }())}},
        Bad{"ModeThatDoesNotExist", {Packet(0, 1101, ModeData(2, 0, 1, 0, 0, 0, {}))}},
        Bad{"ModeCutShort", {Packet(0, 1101, [] {
                                 Bytes d = ModeData(0, 0, 1, 0, 0, 0, {});
                                 d.resize(d.size() - 3);
                                 // The prefix is rewritten to 47 so that the size agrees with the
                                 // cut data and only the mode's own layout runs short. One byte is
                                 // enough because the size is under 256.
                                 d[0] = static_cast<std::uint8_t>(d.size());
                                 return d;
                             }())}},
        Bad{"ModeNameNotTerminated", {Packet(0, 1101, [] {
                                          Bytes d = ModeData(0, 0, 1, 0, 0, 0, {});
                                          d[9] = 'y';  // the name's NUL
                                          return d;
                                      }())}}),
    [](const ::testing::TestParamInfo<Bad>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace quobel
