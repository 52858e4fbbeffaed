#pragma once
#include <array>
#include <cstdint>

// The programs the C165 tool loads into the controller through its bootstrap loader,
// built from the files in resources/c165 (the build checks their sizes).
extern const std::array<uint8_t, 32> g_C165PreLoader;     // word mode, after synchronisation
extern const std::array<uint8_t, 32> g_C165PreLoaderFast; // fast mode, after synchronisation
extern const std::array<uint8_t, 586> g_C165Loader;       // word mode, after the pre-loader
extern const std::array<uint8_t, 716> g_C165LoaderFast;   // fast mode, after the pre-loader
