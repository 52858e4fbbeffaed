#pragma once
#include "snifferpanes.h"

// Save: asks for a file name ("Save as a rtf file (*.rtf)", through the file-chooser
// seam) and writes the hexadecimal pane and the character pane next to each other as
// "<name>_HEX.rtf" and "<name>_ASCII.rtf". "Cannot create File: %s" when one cannot be
// written; true when both were.
bool SaveSnifferPanes(const PaneText& hex, const PaneText& chars);
