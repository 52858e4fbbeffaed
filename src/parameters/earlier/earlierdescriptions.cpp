#include "earlierdescriptions.h"

#include "cardlabeler.h"
#include "chip2.h"
#include "chip8.h"
#include "global.h"
#include "globalexit.h"
#include "lanvikcc.h"
#include "lanviklong.h"
#include "ombrel.h"

const std::vector<const EditorDescription*>& EarlierEditorDescriptions()
{
    static const std::vector<const EditorDescription*> all{
        &GlobalDescription(),   &LanvikCCDescription(), &LanvikLongDescription(), &OmbrelDescription(),
        &CardLabelerDescription(), &Chip2Description(),  &Chip8Description(),      &GlobalExitDescription()};
    return all;
}
