#pragma once

// Installs the launcher of Test/RS232 Server Emulation into toolHooks().
void InstallServerEmulationTools();
