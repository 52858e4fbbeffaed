#include "settings.h"

// Placeholder until the settings reader and writer land.
bool LoadComSettings(const std::string&) { return false; }
bool SaveComSettings(const std::string&) { return false; }
