#pragma once
#include <cstdint>
#include <string_view>

// The controller generation a board names in the second character of its identity.
// Boards up to generation 3 ('3' or below) report 32 inputs; later boards report 36 and
// take the addressed "FC1" configuration request. The main frame's V3 test
// (IsV3Release: second character above '3') and this function always agree on which
// side of that line a board is: the sensor check and the analogue-input check decide
// through it.
uint8_t BoardGeneration(std::string_view releaseText);
// Whether a generation is past generation 3 (36 inputs).
constexpr bool IsLaterGeneration(uint8_t generation)
{
    return generation > 3;
}
