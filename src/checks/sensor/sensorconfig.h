#pragma once
#include "serialport.h"

#include <cstdint>
#include <optional>
#include <vector>

// The configuration the sensor check reads before it labels its lamps: the flags of
// register E2. Flag 1 to flag 7 are bits 0 to 6 of the register's low byte, flag 8 to
// flag 14 bits 0 to 6 of its high byte; bit n-1 of an E2Flags value is flag n.
using E2Flags = uint16_t;
constexpr bool E2Flag(E2Flags flags, int n)
{
    return n >= 1 && n <= 14 && ((flags >> (n - 1)) & 1) != 0;
}
constexpr E2Flags E2FlagsFromBytes(uint8_t high, uint8_t low)
{
    return static_cast<E2Flags>((low & 0x7F) | ((high & 0x7F) << 7));
}

// The request in its one write: "FC" on a plain line; on a shared line "AC%uFC1" /
// "AD%uFC1" for boards after generation 3 and "AC%uFB" / "AD%uFB" for generation 3.
std::vector<uint8_t> SensorConfigRequest(bool laterGeneration);

// Reads the block that answers a written configuration request into g_ReplyBuffer and
// sets g_ReplyLength: to its closing id on a plain line, in groups of five on a shared
// line (then folded to the plain form). Stays inside the buffer. nullopt when the block did not come whole
// (time-out, vanished line, no closing id within the buffer): nothing of it is used.
std::optional<uint32_t> ReadConfigBlock(const ComHandle& handle, bool nibbleForm);

// The E2 flags of a plain block: every record with id 0xE2 sets the flags whose bits
// are 1; ids without meaning here are passed over.
E2Flags E2FlagsFromBlock(const uint8_t* block, uint32_t length);

enum class ConfigResult {
    Read,       // the block came; flags hold what it said
    NotWritten, // the request could not be written
    NoBlock,    // written, but no whole block came back; flags stay clear
};
// Writes the request, reads the block, sets *flags (cleared first).
ConfigResult ReadSensorConfiguration(const ComHandle& handle, bool laterGeneration, E2Flags* flags);
