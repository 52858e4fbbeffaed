#pragma once

// Installs the launchers of Sensor Check and ADC Check into toolHooks().
void InstallSensorCheckTools();
