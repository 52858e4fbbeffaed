/*
 * Gathers the four earlier editor descriptions into one list, built on the first call and returned
 * by reference to every later caller.
 */
#include "earlierdescriptions.h"

#include "global.h"
#include "lanvikcc.h"
#include "lanviklong.h"
#include "ombrel.h"

const std::vector<const EditorDescription*>& EarlierEditorDescriptions()
{
    static const std::vector<const EditorDescription*> all{&GlobalDescription(), &LanvikCCDescription(),
                                                           &LanvikLongDescription(), &OmbrelDescription()};
    return all;
}
