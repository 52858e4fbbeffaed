#pragma once
#include "editordescription.h"

#include <vector>

// Every editor description there is; the table tests check each of them.
const std::vector<const EditorDescription*>& Gen3EditorDescriptions();
