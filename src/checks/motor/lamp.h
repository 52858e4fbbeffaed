#pragma once
#include <cstdint>

// The lamp pictures of the check dialogs: a 16 x 16 square in a colour, the grey ones
// marked with a plus or a minus so they read without colour too.
enum class Lamp : uint8_t {
    None,      // no picture (buttons that show only their text)
    Green,     // on, line in use; echo correct
    Red,       // off, line in use; echo failed
    Yellow,    // level line Low
    Black,     // level line High
    GreyPlus,  // on, line not in use
    GreyMinus, // off, line not in use
    Silver,    // idle, or a test under way
};
