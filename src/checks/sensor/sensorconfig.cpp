/*
 * Reads the board's configuration block and reduces it to E2 flags. ReadSensorConfiguration clears
 * the flags, writes the request SensorConfigRequest builds for the line mode in g_BusMode, reads
 * the answer through ReadConfigBlock into the shared g_ReplyBuffer, and decodes that buffer with
 * E2FlagsFromBlock.
 */
#include "sensorconfig.h"

#include "framing.h"
#include "parametercodecs.h"
#include "parameterio.h"
#include "seriallink.h"

std::vector<uint8_t> SensorConfigRequest(bool laterGeneration)
{
    if (!g_BusMode) return FrameRequest(ReqParameterBlock.text, FRAMING_NUL);
    return InlineRequest(laterGeneration ? "FC1" : ReqParameterBlock2.text);
}

std::optional<uint32_t> ReadConfigBlock(const ComHandle& handle, bool nibbleForm)
{
    // Cleared before reading, so after a failed read g_ReplyLength counts nothing of an earlier
    // reply.
    g_ReplyLength = 0;
    uint32_t length = 0;
    const bool ok = nibbleForm ? ReadNibbleBlock(handle, g_ReplyBuffer, sizeof g_ReplyBuffer, &length)
                               : ReadReply(handle, READ_PARAM_BLOCK, g_ReplyBuffer, &length);
    if (!ok) return std::nullopt;
    g_ReplyLength = length;
    return length;
}

E2Flags E2FlagsFromBlock(const uint8_t* block, uint32_t length)
{
    E2Flags flags = 0;
    for (const ParameterRecord& r : DecodeParameterRecords(block, length))
        if (r.id == 0xE2) flags |= E2FlagsFromBytes(r.high, r.low);
    return flags;
}

ConfigResult ReadSensorConfiguration(const ComHandle& handle, bool laterGeneration, E2Flags* flags)
{
    if (flags) *flags = 0;
    const auto request = SensorConfigRequest(laterGeneration);
    const uint32_t length = static_cast<uint32_t>(request.size());
    if (!WriteCommand(handle, request.data(), &length)) return ConfigResult::NotWritten;
    const auto read = ReadConfigBlock(handle, g_BusMode != 0);
    if (!read) return ConfigResult::NoBlock;
    if (flags && *read > 2) *flags = E2FlagsFromBlock(g_ReplyBuffer, *read);
    return ConfigResult::Read;
}
