#pragma once
#include <string>

// Makes the folder and every missing folder above it; "Cannot create Directory: %s" and
// false when that fails.
bool EnsureDirectoryPath(const std::string& path);
