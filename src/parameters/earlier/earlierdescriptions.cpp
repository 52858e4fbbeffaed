#include "earlierdescriptions.h"

#include "global.h"
#include "lanvikcc.h"

const std::vector<const EditorDescription*>& EarlierEditorDescriptions()
{
    static const std::vector<const EditorDescription*> all{&GlobalDescription(), &LanvikCCDescription()};
    return all;
}
