#pragma once
#include "editordescription.h"

// CParGlobalV3Dlg: the generation-3 editor of the input and inline modules (feeders,
// flip-over, stackers, paper transports, folders, envelopers, sorters, ...): 27 integer
// registers, 5 motor speeds and 21 flags, captioned by the module its release text names.
const EditorDescription& GlobalV3Description();

// Its module key table (24 keys; with no key every field stays editable).
const KeyTable& GlobalV3KeyTable();
