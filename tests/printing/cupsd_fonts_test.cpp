// The resolution printed fonts are computed for on each kind of output, against a real
// spooler of the test's own (privatecupsd.h): Qt draws at 1200 dpi on all of them, the
// fonts follow what the queue's driver prints at.
#include "pagepainter.h"
#include "printresolution.h"
#include "privatecupsd.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A queue with the HP LaserJet driver of the CUPS samples: 300 dpi unless told otherwise.
const char* const kLaserQueue = "Laser_300";
const char* const kLaserDriver = "drv:///sample.drv/laserjet.ppd";

} // namespace

class CupsFontResolutionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        std::string skip = m_cupsd.start();
        if (skip.empty()) skip = m_cupsd.addDriverQueue(kLaserQueue, kLaserDriver);
        if (!skip.empty()) {
            m_cupsd.stop();
            QSKIP(qPrintable(QStringLiteral("no private spooler: ") + QString::fromStdString(skip)));
        }
    }
    void cleanupTestCase() { m_cupsd.stop(); }

    void fontsFollowTheQueueNotWhatQtDrawsAt_data()
    {
        QTest::addColumn<QString>("queue"); // empty: a PDF file
        QTest::addColumn<int>("queueDpi");
        QTest::addColumn<int>("fontDpi");
        QTest::newRow("queue with a 300-dpi driver") << QString::fromLatin1(kLaserQueue) << 300 << 300;
        QTest::newRow("raw queue") << QStringLiteral("Evolis_Primacy") << 0 << kMaxFontResolution;
        QTest::newRow("PDF file") << QString() << 0 << kMaxFontResolution;
    }
    void fontsFollowTheQueueNotWhatQtDrawsAt()
    {
        QFETCH(QString, queue);
        QFETCH(int, queueDpi);
        QFETCH(int, fontDpi);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        if (queue.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
        } else {
            printer.setPrinterName(queue);
            QCOMPARE(printer.printerName(), queue); // Qt found the queue
            QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
            QCOMPARE(QueueResolution(queue.toStdString()), queueDpi);
        }
        QCOMPARE(FontResolutionOf(&printer, printer.logicalDpiY()), fontDpi);
    }

    void queueThatIsNotThereStatesNoResolution()
    {
        QCOMPARE(QueueResolution("No_Such_Printer"), 0);
        QCOMPARE(QueueResolution(""), 0);
    }

private:
    PrivateCupsd m_cupsd;
};

QTEST_MAIN(CupsFontResolutionTest)
#include "cupsd_fonts_test.moc"
