#include "earlierdescriptions.h"

#include "global.h"
#include "lanvikcc.h"
#include "lanviklong.h"

const std::vector<const EditorDescription*>& EarlierEditorDescriptions()
{
    static const std::vector<const EditorDescription*> all{&GlobalDescription(), &LanvikCCDescription(), &LanvikLongDescription()};
    return all;
}
