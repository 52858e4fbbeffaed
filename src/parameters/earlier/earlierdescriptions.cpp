#include "earlierdescriptions.h"

#include "cardlabeler.h"
#include "global.h"

const std::vector<const EditorDescription*>& EarlierEditorDescriptions()
{
    static const std::vector<const EditorDescription*> all{&GlobalDescription(), &CardLabelerDescription()};
    return all;
}
