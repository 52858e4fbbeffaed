#pragma once

// Registers the parameter editors that exist with the editor choice, and the
// Setup/Firmware Parameter launcher in toolHooks().parameterEditor.
void InstallParameterEditorTools();

// Registers each generation-3 editor dialog with the editor choice (part of the above).
void RegisterGen3ParameterEditors();
