#pragma once

// Sets toolHooks().ombrelCommands: Test/Ombrel/Ombrax runs COmbrelDlg on the open g_ComHandle.
void InstallOmbrelTools();
