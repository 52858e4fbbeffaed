#pragma once

// Sets toolHooks().scannerTest: Test/FM204 runs CTestFM204Dlg on the open g_ComHandle.
void InstallFm204Tools();
