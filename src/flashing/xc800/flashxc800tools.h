#pragma once

// Installs the launcher of Setup/Flashtool XC800 into toolHooks().
void InstallFlashXC800Tools();
