#pragma once

// Installs the launcher of Setup/SF (the service-code dialog) into toolHooks().
void InstallBoardServiceTools();
