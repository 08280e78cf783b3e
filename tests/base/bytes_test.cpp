/*
 * Checks the byte helpers and the UTF-16 text helpers against hand-worked buffers. It covers
 * little- and big-endian writes and reads, and the ok() flag that out-of-range access turns false.
 * It also covers fixed-size UTF-16 fields that keep their last unit for the terminator, and the
 * UTF-8 decoder's rule of one replacement per bad byte.
 */
#include "base/bytes.h"

#include <array>

#include <gtest/gtest.h>

#include "base/utf16.h"

namespace quobel {
namespace {

TEST(ByteWriter, WritesBothByteOrdersAndRefusesOutOfBounds) {
    std::array<std::uint8_t, 6> buf{};
    ByteWriter w(buf);
    w.le16(0, 0x1234);
    w.be16(2, 0x1234);
    w.u8(4, 0xAB);
    EXPECT_TRUE(w.ok());
    w.le32(4, 0xDDCCBBAA);  // two bytes fit, two do not
    EXPECT_FALSE(w.ok());
    // The le32 that failed still wrote the two bytes that fit: its low byte 0xAA replaced the 0xAB
    // at 4, and 0xBB went to 5.
    EXPECT_EQ(buf, (std::array<std::uint8_t, 6>{0x34, 0x12, 0x12, 0x34, 0xAA, 0xBB}));
}

TEST(ByteReader, OutOfBoundsReadsGiveZeroAndAreRemembered) {
    const std::array<std::uint8_t, 3> buf{0x01, 0x02, 0x03};
    ByteReader r(buf);
    EXPECT_EQ(r.le16(0), 0x0201);
    EXPECT_EQ(r.be16(1), 0x0203);
    EXPECT_TRUE(r.ok());
    // Bytes 1 and 2 exist and give 0x0302; the two bytes past the end read as zero, and ok() turns
    // false.
    EXPECT_EQ(r.le32(1), 0x0302u);
    EXPECT_FALSE(r.ok());
}

TEST(Utf16Field, CutsToTheBufferAndNeverSplitsASurrogatePair) {
    char16_t field[4] = {u'x', u'x', u'x', u'x'};
    SetField(field, std::string_view("abcdef"));
    EXPECT_EQ(FieldToUtf8(field), "abc");
    EXPECT_EQ(field[3], 0);
    SetField(field, std::string_view("ab\xF0\x9F\x98\x80"));  // the emoji would need units 3 and 4
    // The pair would need the terminator's unit, so it is dropped whole rather than leaving a lone
    // high surrogate.
    EXPECT_EQ(FieldToUtf8(field), "ab");
    const char16_t unterminated[3] = {u'a', u'b', u'c'};
    EXPECT_EQ(FieldToUtf8(unterminated), "abc");
    // The limit counts UTF-16 units, not bytes: 'h' and the two-byte sequence are one unit each,
    // so three UTF-8 bytes come back.
    EXPECT_EQ(CutToUtf16Units("h\xC3\xA4llo", 2), "h\xC3\xA4");
}

TEST(Utf8, EveryByteOfAnInvalidSequenceIsOneReplacement) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        const char* in;
        std::string out;
    };
    const Case cases[] = {
        {"a\xC3\xA4\xF0\x9F\x98\x80", "a\xC3\xA4\xF0\x9F\x98\x80"},  // valid text is kept
        {"\xC0\x80x", r + r + "x"},                                    // overlong NUL
        {"\xE0\x80\xAF", r + r + r},                                  // overlong '/'
        {"\xED\xA0\x80", r + r + r},                                  // a surrogate
        {"\xF5\x80\x80\x80", r + r + r + r},                         // above U+10FFFF
        {"\xE2\x82", r + r},                                           // cut at the end
        {"\xE2x\x82", r + "x" + r},                                    // broken by ASCII
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(c.in)), c.out) << c.in;
        EXPECT_EQ(IsValidUtf8(c.in), c.out == c.in) << c.in;
    }
}

TEST(Utf16Units, ReadsWholeUnitsInEitherByteOrder) {
    const std::array<std::uint8_t, 5> b{0x41, 0x00, 0x3D, 0xD8, 0x07};
    // Five bytes make two whole units, so the odd last byte 0x07 is dropped; the lone high
    // surrogate 0xD83D is kept as it is.
    EXPECT_EQ(Utf16Units(b), (std::u16string{u'A', char16_t{0xD83D}}));
    EXPECT_EQ(Utf16Units(b, true), (std::u16string{char16_t{0x4100}, char16_t{0x3DD8}}));
}

}  // namespace
}  // namespace quobel
