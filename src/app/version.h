#pragma once

// Version and release date of the program, shown in the About box and the splash
// window; the partner variant writes the date month-day-year.
inline const char* ReleaseDateText(bool partnerVariant)
{
    return partnerVariant ? "05.05 - 04-16-2024" : "05.05 - 16.04.2024";
}
