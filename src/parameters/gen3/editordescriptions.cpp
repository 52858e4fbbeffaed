/*
 * Collects the five editor descriptions into one function-local static vector of pointers, built
 * on the first call and returned by reference afterwards, in a fixed order.
 */
#include "editordescriptions.h"

#include "cardlabelerv3.h"
#include "chip2v3.h"
#include "chip8v3.h"
#include "globalv3.h"
#include "globalv3exit.h"

const std::vector<const EditorDescription*>& Gen3EditorDescriptions()
{
    static const std::vector<const EditorDescription*> all{&GlobalV3Description(),
                                                           &CardLabelerV3Description(), &Chip2V3Description(),
                                                           &Chip8V3Description(), &GlobalV3ExitDescription()};
    return all;
}
