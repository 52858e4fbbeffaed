#pragma once

// Installs the launcher of Test/RS232 Command Line into toolHooks().
void InstallCommandLineTools();
