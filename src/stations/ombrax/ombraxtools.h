#pragma once

// Sets toolHooks().mailingLine: Test/Ombrax runs OmbraxDlg, which opens its own ports, and
// installs the batch run behind its "Start Batch" (cards on the dialog's card printer).
void InstallMailingLineTools();
