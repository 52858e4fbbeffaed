#pragma once

// Edges of a rectangle in device pixels (y grows downwards).
struct DeviceRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const DeviceRect&) const = default;
};

// The part of a page's printable area that the main view's picture takes when printed:
// the view's client area (clientWidth x clientHeight pixels) scaled to the full width of
// the printable area when its height then fits, else to the full height. aspect is the
// printer's pixel width over its pixel height (1 for square pixels). The result never
// leaves the printable area.
DeviceRect FitClientToPrintRect(int clientWidth, int clientHeight, const DeviceRect& printable,
                                double aspect);
