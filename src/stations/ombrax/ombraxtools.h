#pragma once

// Sets toolHooks().mailingLine: Test/Ombrax runs OmbraxDlg, which opens its own ports.
void InstallMailingLineTools();
