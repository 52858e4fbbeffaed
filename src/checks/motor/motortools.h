#pragma once

// Installs the launcher of the four motor checks (toolHooks().motorCheck): it builds the
// dialog of the kind the main frame chose and runs it modally on g_ComHandle.
void InstallMotorCheckTools();
