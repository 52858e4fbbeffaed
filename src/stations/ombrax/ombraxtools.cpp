#include "ombraxtools.h"

#include "linebatch.h"
#include "lineprinters.h"
#include "ombraxdlg.h"
#include "printersink.h"
#include "toolhooks.h"
#include "uiseams.h"

void InstallMailingLineTools()
{
    LineBatchEnvironment environment = DefaultLineBatchEnvironment();
    // The cards print on the card printer chosen in the dialog; it stays chosen after the run.
    environment.openCardPrinter = [](const PageFonts& fonts) -> std::unique_ptr<PageSink> {
        if (!g_CardPrinter.printer) {
            ShowMessage("Cannot open printer port", MsgIcon::Exclamation);
            return nullptr;
        }
        return std::make_unique<PrinterPageSink>(*g_CardPrinter.printer, "Tavo Card", fonts);
    };
    InstallLineBatch(std::move(environment));
    toolHooks().mailingLine = [] {
        OmbraxDlg dialog;
        dialog.OnInitDialog();
        dialog.exec();
    };
}
