#pragma once

// Installs the launcher of Test/Chip (toolHooks().chipTest): CChipDlg with the station
// count text "3", run modally on the open g_ComHandle.
void InstallChipTestTools();
