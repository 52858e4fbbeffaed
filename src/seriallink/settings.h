#pragma once
#include <string>

// The settings file COM.CFG in the working directory.
// Reads the file (missing file: defaults stay); true when it was read.
bool LoadComSettings(const std::string& path = "COM.CFG");
// Writes every setting (temporary file, then renamed over the old one); false when the
// file could not be written, the old one then stays as it was.
bool SaveComSettings(const std::string& path = "COM.CFG");
