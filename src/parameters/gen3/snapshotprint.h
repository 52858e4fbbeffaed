#pragma once
#include "editormodel.h"

#include <string>

class QWidget;

// Writes the picture of the dialog's client area, stretched to the window's outer size,
// as a 24-bit bitmap file. False when the file could not be written.
bool WriteSnapshotFile(QWidget* dialog, const std::string& path);

// The Print button: the snapshot file "<module> <serial>.bmp" in the working directory
// (a failure is reported, printing goes on), then the picture printed across the width of
// a portrait page on the printer chosen through the printing layer's PrintChooser.
void PrintDialogSnapshot(QWidget* dialog, const ParameterEditorModel& model);
