/*
 * Builds a list-and-OK dialog that runs the device search once, after it is first shown, adding
 * one list line per answering device. showEvent defers runSearch to the event loop. runSearch
 * fills the list from SearchDevices' callback, then sets the done flag and emits searchFinished.
 */
#include "detecteddevicesdlg.h"

#include "devicedetection.h"
#include "qtseams.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CDetectedDevicesDlg::CDetectedDevicesDlg(QWidget* parent) : ToolDialog(parent)
{
    setWindowTitle(QStringLiteral("Detected Devices"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("id1946"));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setMinimumSize(420, 180);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("id1"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    addDeviceControl(m_ok);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
}

void CDetectedDevicesDlg::showEvent(QShowEvent* e)
{
    ToolDialog::showEvent(e);
    // Later shows, such as after the dialog was hidden, do not search again.
    if (m_started) return;
    m_started = true;
    // The search starts once the dialog is up, so the window behind it takes no clicks.
    QTimer::singleShot(0, this, &CDetectedDevicesDlg::runSearch);
}

void CDetectedDevicesDlg::runSearch()
{
    {
        // The scope lasts only as long as the search and ends before searchDone turns true and
        // searchFinished is emitted.
        RequestScope scope(this);
        SearchDevices([this](const DetectedDevice& device) {
            std::string line = DetectedDeviceLine(device);
            // The card devices' identity ends in its CR, which a list cannot show.
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.pop_back();
            m_list->addItem(toQ(line));
        });
    }
    m_done = true;
    emit searchFinished();
}
