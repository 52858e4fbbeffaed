#pragma once
#include "editordescription.h"

#include <string_view>

// How much of a release text the key tables look at.
constexpr size_t kKeySearchLength = 255;

// The entry of the first key (in table order) that occurs in the release text's first 255
// characters, case-sensitive; -1 when none occurs.
int FindModuleEntry(const KeyTable& table, std::string_view releaseText);
// Whether the entry's sub-key occurs as well.
bool SubKeyApplies(const ModuleEntry& entry, std::string_view releaseText);
