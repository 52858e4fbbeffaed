#pragma once
#include <string>

// The resolution printed pages compute their font heights for.
//
// Font heights follow the printer: size * vertical dots per inch / 183 page units. Qt
// reports 1200 dpi for every printer it prints through (a PDF file as much as a CUPS
// queue, whatever the queue's driver prints at), and at 1200 dpi a 12-point line is
// 7.9 mm high where the pages set their lines 5 mm apart. So the height is computed for
// the resolution of the printer's queue, as its driver prints, and for 600 dpi where the
// output has no resolution of its own or more than that.

// The highest resolution at which the pages' 12-point lines fit their 5 mm line pitch
// (at 600 dpi the characters are 3.9 mm high); also the resolution of an output without
// one of its own.
constexpr int kMaxFontResolution = 600;

// The resolution to compute font heights for on an output of this vertical resolution in
// dots per inch; 0 for an output without one (a PDF file, a raw queue).
int FontResolution(int outputDpi);

// The vertical resolution in dots per inch at which the named CUPS queue prints by
// default (its driver's "printer-resolution-default"); 0 when the queue states none (a
// raw queue) or is not there.
int QueueResolution(const std::string& printerName);
