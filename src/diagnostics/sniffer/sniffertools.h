#pragma once

// Installs the launcher of Test/RS232 Sniffer into toolHooks().
void InstallSnifferTools();
