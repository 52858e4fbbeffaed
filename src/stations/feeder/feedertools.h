#pragma once

// Sets toolHooks().feederTest: Test/Feeder runs CFeederDlg on the open g_ComHandle.
void InstallFeederTools();
