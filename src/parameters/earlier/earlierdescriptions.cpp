#include "earlierdescriptions.h"

#include "cardlabeler.h"
#include "chip2.h"
#include "chip8.h"
#include "global.h"
#include "globalexit.h"

const std::vector<const EditorDescription*>& EarlierEditorDescriptions()
{
    static const std::vector<const EditorDescription*> all{&GlobalDescription(), &CardLabelerDescription(), &Chip2Description(), &Chip8Description(), &GlobalExitDescription()};
    return all;
}
