#pragma once

// Sets toolHooks().lanvikTest: Test/Lanvik runs CLanvikDlg with the encoder on COM1 and the
// mechanic on COM2; the dialog opens its ports itself.
void InstallLanvikTools();
