/*
 * Holds the module-type names indexed by ModuleType, the module type last found in an identity, a
 * lookup that never indexes past the table, and the colour slots shared by the colouring dialogs.
 * Editors and the sensor check write g_ModuleType and read names through ModuleName. Each
 * colouring dialog writes its own slots of g_ColorTable before use.
 */
#include "moduletypes.h"

// The 47 entries match kModuleTypeCount, and "Unknown" at index 46 is kModuleUnknown. The names
// are indexed by type, so an entry can't be inserted or moved without shifting every later type,
// including the numbers editors use, such as 36 and 44.
const std::array<const char*, kModuleTypeCount> g_ModuleNames{"Feeder",
                                                              "MultiFeeder",
                                                              "DoubleChip",
                                                              "DoubleChip2",
                                                              "MultiChip",
                                                              "Omron",
                                                              "Evolis1",
                                                              "Evolis2",
                                                              "Retransfer",
                                                              "FlipOver",
                                                              "Rotator",
                                                              "Redirection",
                                                              "Combiner",
                                                              "Contactstation",
                                                              "Stacker",
                                                              "Stacker2",
                                                              "InputLong",
                                                              "InputTrav",
                                                              "PaperBufferLong",
                                                              "PaperBufferTrav",
                                                              "Labeler",
                                                              "LaberlerHub",
                                                              "Affixer",
                                                              "Output",
                                                              "Collector",
                                                              "Folder",
                                                              "Enveloper",
                                                              "Enveloper Sealer",
                                                              "Sorter",
                                                              "OmbrelTrav",
                                                              "Laser1",
                                                              "Laser2",
                                                              "Ombrel",
                                                              "Lanvik",
                                                              "Conveyer Belt",
                                                              "Enveloper Feeder",
                                                              "Card Labeler",
                                                              "Enveloper Flipper",
                                                              "Enveloper Labeler",
                                                              "Inserter",
                                                              "Sheet FlipOver",
                                                              "Sheet Feeder",
                                                              "Pelto",
                                                              "Sarno",
                                                              "Sorter Meter",
                                                              "Bisco Scale",
                                                              "Unknown"};

// Starts at 0, the first table entry, until an editor or the sensor check stores a type.
ModuleType g_ModuleType = 0;

const char* ModuleName(ModuleType type)
{
    // Any type of 47 or more falls back to index 46; for example, 52 gives "Unknown".
    return type < kModuleTypeCount ? g_ModuleNames[type] : g_ModuleNames[kModuleUnknown];
}

// All sixteen slots start at zero until a dialog writes them.
uint32_t g_ColorTable[16] = {};
