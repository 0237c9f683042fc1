/*
 * Checks that splitForMtu cuts a byte string into chunks that fit one packet. Each case builds a
 * patterned input, then compares the chunk lengths and the rejoined bytes.
 */
#include "platform/bluetooth/bluetooth_printer_link.h"

#include <gtest/gtest.h>
#include <ostream>

using orvek::platform::splitForMtu;

namespace {

struct ChunkCase
{
    int size;
    int mtu;
    QList<int> chunkSizes;
    friend void PrintTo(const ChunkCase &c, std::ostream *os) { *os << c.size << " bytes, MTU " << c.mtu; }
};

class BleChunks : public ::testing::TestWithParam<ChunkCase>
{};

TEST_P(BleChunks, FitOneAttPacketAndKeepEveryByteInOrder)
{
    QByteArray bytes;
    // The pattern repeats every 251 bytes, out of step with the chunk sizes, so swapped chunks
    // would show.
    for (int i = 0; i < GetParam().size; ++i)
        bytes.append(char(i % 251));
    const auto chunks = splitForMtu(bytes, GetParam().mtu);
    QList<int> sizes;
    QByteArray joined;
    for (const auto &c : chunks) {
        sizes << int(c.size());
        joined += c;
    }
    EXPECT_EQ(sizes, GetParam().chunkSizes);
    EXPECT_EQ(joined, bytes);
}

// The header takes 3 bytes: MTU 185 leaves 182, so 300 bytes become 182 + 118.
INSTANTIATE_TEST_SUITE_P(Mtus, BleChunks,
    ::testing::Values(ChunkCase{0, 23, {}},                              // nothing to send
        ChunkCase{20, 23, {20}},                                         // default MTU: 20 per packet
        ChunkCase{45, 23, {20, 20, 5}}, ChunkCase{300, 185, {182, 118}}, // negotiated MTU less ATT header
        ChunkCase{30, 0, {20, 10}},                                      // unknown MTU: the 20-byte floor
        ChunkCase{517, 517, {514, 3}}));

} // namespace
