#pragma once

// Registers the earlier controllers' editor dialogs that exist with the editor choice
// (Setup/Firmware Parameter opens them for the boards they serve).
void InstallEarlierParameterEditorTools();
