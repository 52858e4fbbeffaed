/*
 * Hands out the single function-local ToolHooks, which is created on first use.
 */
#include "toolhooks.h"

ToolHooks& toolHooks()
{
    static ToolHooks hooks;
    return hooks;
}
