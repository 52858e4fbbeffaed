#pragma once
#include "editordescription.h"

#include <vector>

// Every earlier controllers' editor description there is; the table tests check each.
const std::vector<const EditorDescription*>& EarlierEditorDescriptions();
