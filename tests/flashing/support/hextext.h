#pragma once
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

// Intel HEX text for tests, checksums worked out.
inline std::string HexLine(uint8_t type, uint16_t offset, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> bytes{static_cast<uint8_t>(data.size()), static_cast<uint8_t>(offset >> 8),
                               static_cast<uint8_t>(offset), type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (uint8_t b : bytes)
        sum += b;
    bytes.push_back(static_cast<uint8_t>(-sum));
    std::string line = ":";
    char pair[3];
    for (uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        line += pair;
    }
    return line;
}

inline std::string HexData(uint16_t offset, const std::vector<uint8_t>& data)
{
    return HexLine(0, offset, data);
}
inline std::string HexEnd()
{
    return ":00000001FF";
}
// Type 2: data from segment x 16 on; type 4: from upper x 65536 on.
inline std::string HexSegment(uint16_t segment)
{
    return HexLine(2, 0, {static_cast<uint8_t>(segment >> 8), static_cast<uint8_t>(segment)});
}
inline std::string HexLinear(uint16_t upper)
{
    return HexLine(4, 0, {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)});
}

// Bytes that differ from their neighbours and from the seed of a test flash.
inline std::vector<uint8_t> Pattern(size_t n, uint8_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(seed + i * 13 + (i >> 4));
    return v;
}

// Pieces of data at full addresses, in file order.
using HexPieces = std::vector<std::pair<uint32_t, std::vector<uint8_t>>>;

// A whole file: each piece in records of up to recordBytes, a linear address record
// before a piece whose upper address differs from the last one, then the end record.
inline std::string HexFileFor(const HexPieces& pieces, size_t recordBytes = 16, const char* lineEnd = "\r\n")
{
    std::string text;
    uint32_t upper = 0;
    for (const auto& [address, data] : pieces) {
        for (size_t at = 0; at < data.size(); at += recordBytes) {
            const uint32_t a = address + static_cast<uint32_t>(at);
            if ((a >> 16) != upper) {
                upper = a >> 16;
                text += HexLinear(static_cast<uint16_t>(upper)) + lineEnd;
            }
            const size_t n = std::min(recordBytes, data.size() - at);
            text += HexData(static_cast<uint16_t>(a),
                            std::vector<uint8_t>(data.begin() + static_cast<long>(at),
                                                 data.begin() + static_cast<long>(at + n))) +
                    lineEnd;
        }
    }
    return text + HexEnd() + lineEnd;
}

inline void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}
