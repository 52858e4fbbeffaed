#include "sensorgeneration.h"

#include "framing.h"

uint8_t BoardGeneration(std::string_view releaseText)
{
    if (!IsV3Release(releaseText)) return 3; // also a text too short to name one
    // '4' to '9' give 4 to 9. A character past '9' whose low bits would read 0 to 3 still
    // marks a later board, so it never falls back below 4.
    const uint8_t low = static_cast<uint8_t>(releaseText[1]) & 0x0F;
    return low > 3 ? low : 4;
}
