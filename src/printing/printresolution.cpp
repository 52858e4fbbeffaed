/*
 * Works out the resolution that font heights are computed for. FontResolution limits an output's
 * own dots per inch to kMaxFontResolution. QueueResolution asks CUPS for a named queue's default
 * printer-resolution and turns dots per centimetre into dots per inch.
 */
#include "printresolution.h"

#include <cups/cups.h>

#include <cmath>

int FontResolution(int outputDpi)
{
    // Zero (an output without a resolution) and anything above 600 both give 600; for example 1200
    // gives 600 and 300 stays 300.
    if (outputDpi <= 0 || outputDpi > kMaxFontResolution) return kMaxFontResolution;
    return outputDpi;
}

int QueueResolution(const std::string& printerName)
{
    if (printerName.empty()) return 0;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printerName.c_str(), nullptr);
    if (!dest) return 0;
    int dpi = 0;
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        ipp_attribute_t* resolution =
            cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
        if (resolution && ippGetValueTag(resolution) == IPP_TAG_RESOLUTION) {
            ipp_res_t units = IPP_RES_PER_INCH;
            int across = 0;
            const int down = ippGetResolution(resolution, 0, &across, &units);
            // Per-centimetre values become per inch: 236 dots/cm times 2.54 is 599.44, rounded to
            // 599.
            dpi = units == IPP_RES_PER_CM ? static_cast<int>(std::lround(down * 2.54)) : down;
        }
        cupsFreeDestInfo(info);
    }
    // cupsGetNamedDest allocated one destination, so it is freed here whether or not the
    // destination info could be copied.
    cupsFreeDests(1, dest);
    return dpi > 0 ? dpi : 0;
}
