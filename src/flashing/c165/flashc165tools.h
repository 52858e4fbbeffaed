#pragma once

// Installs the launcher of Setup/Flashtool C165 into toolHooks().
void InstallFlashC165Tools();
