#include "viewgeometry.h"

DeviceRect FitClientToPrintRect(int clientWidth, int clientHeight, const DeviceRect& printable, double aspect)
{
    DeviceRect r = printable;
    if (clientWidth <= 0 || clientHeight <= 0 || aspect <= 0) return r;
    const double pw = printable.right - printable.left;
    const double ph = printable.bottom - printable.top;
    // Height when the width fills the page, width when the height fills it.
    const int h = static_cast<int>(clientHeight * (pw / clientWidth) * aspect);
    const int w = static_cast<int>(clientWidth * (ph / clientHeight) / aspect);
    if (h <= ph)
        r.bottom = printable.top + h;
    else
        r.right = printable.left + w;
    return r;
}
