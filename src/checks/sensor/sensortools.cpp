#include "sensortools.h"

#include "adcdialog.h"
#include "sensordialog.h"
#include "toolhooks.h"

void InstallSensorCheckTools()
{
    // The main frame has opened the port (and, for the ADC check, set g_Busy and read the
    // identity); each dialog runs on g_ComHandle until it is closed.
    toolHooks().sensorCheck = [] {
        CSensorDlg dialog;
        dialog.OnInitDialog();
        dialog.exec();
    };
    toolHooks().adcCheck = [](bool isV3) {
        CAdcDlg dialog(isV3);
        dialog.OnInitDialog();
        dialog.exec();
    };
}
