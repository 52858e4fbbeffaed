/*
 * Test helpers that print to PDF and read the result back with external programs. PdfChooser
 * answers the print dialog with a PdfPrinter. readPdfText parses pdftotext -bbox output into words
 * with boxes in millimetres, which find, near, overlap and textLayoutFaults then query. renderPng
 * rasterises a page with pdftoppm, and readBarcode and readDataMatrix read symbols from that PNG.
 * Each program is located with tool and started with run, and a missing program or a run that does
 * not finish yields an empty result after a warning.
 */
#include "pdfcheck.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

namespace {

// PDF points are 1/72 inch, so 595.28 pt, the width of an A4 page, reads as about 210 mm.
constexpr double kMmPerPoint = 25.4 / 72.0;

} // namespace

std::unique_ptr<QPrinter> PdfPrinter(const QString& file, const QPageSize& size, double marginMm, int dpi)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    // The resolution is set after the HighResolution mode so that the requested dpi is the one
    // used.
    printer->setResolution(dpi);
    printer->setPageSize(size);
    // The same margin is applied on all four sides, in millimetres.
    printer->setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
    return printer;
}

PrintChooser::Result PdfChooser::choose(QWidget*, ChosenPrinter& chosen)
{
    // Counts every call, including calls that end in Cancelled or NoPrinter.
    ++asked;
    // For any result other than Chosen, no printer is built and chosen is left as it was.
    if (result != Result::Chosen) return result;
    chosen.printer = PdfPrinter(file, pageSize, marginMm, dpi);
    chosen.name = name;
    return Result::Chosen;
}

QString tool(const char* name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path.isEmpty()) qWarning("%s is not installed (scripts/install-deps.sh installs it)", name);
    return path;
}

QString run(const QString& program, const QStringList& args, int* exitCode)
{
    QProcess p;
    p.start(program, args);
    // Waits up to 60 s; a program that fails to start takes this path as well, and exitCode is
    // then left untouched, which is why callers preset it to -1.
    if (!p.waitForFinished(60000)) {
        qWarning("%s did not finish", qPrintable(program));
        return {};
    }
    if (exitCode) *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

PdfText readPdfText(const QString& pdf)
{
    PdfText out;
    const QString pdftotext = tool("pdftotext");
    if (pdftotext.isEmpty()) return out;
    const QString html = run(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // The patterns are compiled once and expect the attributes in the order pdftotext writes them.
    static const QRegularExpression page(
        QString::fromLatin1(R"re(<page width="([\d.]+)" height="([\d.]+)")re"));
    static const QRegularExpression word(QString::fromLatin1(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    static const QRegularExpression title(QString::fromLatin1(R"re(<title>([^<]*)</title>)re"));
    if (auto m = title.match(html); m.hasMatch()) out.title = m.captured(1);
    // Words belong to the page whose tag came last before them.
    QList<qsizetype> pageStarts;
    for (auto it = page.globalMatch(html); it.hasNext();) {
        auto m = it.next();
        if (pageStarts.isEmpty()) {
            // Only the first page tag sets the size, and textLayoutFaults measures every page
            // against it.
            out.widthMm = m.captured(1).toDouble() * kMmPerPoint;
            out.heightMm = m.captured(2).toDouble() * kMmPerPoint;
        }
        pageStarts.append(m.capturedStart());
    }
    out.pages = static_cast<int>(pageStarts.size());
    for (auto it = word.globalMatch(html); it.hasNext();) {
        auto m = it.next();
        // Counts the page tags that start before the word, which gives its 1-based page; a word
        // behind the second tag gets 2, and a word before any tag gets 0.
        int pageNumber = 0;
        while (pageNumber < pageStarts.size() && pageStarts[pageNumber] < m.capturedStart())
            ++pageNumber;
        const double left = m.captured(1).toDouble() * kMmPerPoint;
        const double top = m.captured(2).toDouble() * kMmPerPoint;
        // Height and width are the max coordinates minus the min ones, in the field order of Word:
        // text, x, y, page, height, width.
        out.words.append({m.captured(5), left, top, pageNumber, m.captured(4).toDouble() * kMmPerPoint - top,
                          m.captured(3).toDouble() * kMmPerPoint - left});
    }
    return out;
}

QList<Word> find(const PdfText& t, const QString& text, int page)
{
    QList<Word> found;
    for (const Word& w : t.words)
        if (w.text == text && (page == 0 || w.page == page)) found.append(w);
    return found;
}

bool near(const Word& w, double xMm, double yMm, double toleranceMm)
{
    // Only the top-left corner is compared, inclusively on both axes, with the same tolerance on
    // each.
    return std::abs(w.xMm - xMm) <= toleranceMm && std::abs(w.yMm - yMm) <= toleranceMm;
}

bool overlap(const Word& a, const Word& b)
{
    // Neighbouring words of one line may touch where their boxes are rounded.
    constexpr double hairMm = 0.05;
    // The extent of the intersection is negative for disjoint boxes; boxes that touch within 0.05
    // mm, such as [0, 10] and [10.03, 20], do not count as overlapping.
    const double width = std::min(a.xMm + a.widthMm, b.xMm + b.widthMm) - std::max(a.xMm, b.xMm);
    const double height = std::min(a.yMm + a.heightMm, b.yMm + b.heightMm) - std::max(a.yMm, b.yMm);
    return a.page == b.page && width > hairMm && height > hairMm;
}

QStringList textLayoutFaults(const PdfText& t)
{
    QStringList faults;
    const auto quoted = [](const Word& w) { return QStringLiteral("\"%1\"").arg(w.text); };
    for (qsizetype i = 0; i < t.words.size(); ++i) {
        const Word& w = t.words[i];
        if (w.xMm < 0 || w.yMm < 0 || w.xMm + w.widthMm > t.widthMm || w.yMm + w.heightMm > t.heightMm)
            faults << QStringLiteral("%1 leaves page %2 (%3 x %4 mm)")
                          .arg(quoted(w))
                          .arg(w.page)
                          .arg(t.widthMm, 0, 'f', 1)
                          .arg(t.heightMm, 0, 'f', 1);
        // Starting at i + 1 compares each pair once; overlap itself rejects words on different
        // pages.
        for (qsizetype j = i + 1; j < t.words.size(); ++j)
            if (overlap(w, t.words[j]))
                faults << QStringLiteral("%1 / %2 on page %3").arg(quoted(w), quoted(t.words[j])).arg(w.page);
    }
    return faults;
}

QString renderPng(const QString& pdf, int dpi, int page, const QRectF& cropMm)
{
    const QString pdftoppm = tool("pdftoppm");
    if (pdftoppm.isEmpty()) return {};
    // The prefix holds the page number so that renders of different pages of one PDF do not
    // overwrite each other; with -singlefile, pdftoppm adds only ".png".
    const QString prefix = pdf + QStringLiteral(".p%1").arg(page);
    QStringList args = {QStringLiteral("-r"),   QString::number(dpi),         QStringLiteral("-f"),
                        QString::number(page),  QStringLiteral("-l"),         QString::number(page),
                        QStringLiteral("-png"), QStringLiteral("-singlefile")};
    // A default QRectF has zero width and height, so it counts as null and the whole page is
    // rendered.
    if (!cropMm.isNull()) {
        // Millimetres to pixels: at 300 dpi, 10 mm gives 10 * 300 / 25.4 = 118.1, rounded to 118.
        const auto px = [dpi](double mm) { return QString::number(std::lround(mm * dpi / 25.4)); };
        args << QStringLiteral("-x") << px(cropMm.x()) << QStringLiteral("-y") << px(cropMm.y())
             << QStringLiteral("-W") << px(cropMm.width()) << QStringLiteral("-H") << px(cropMm.height());
    }
    args << pdf << prefix;
    int rc = -1;
    run(pdftoppm, args, &rc);
    const QString png = prefix + QStringLiteral(".png");
    // A PNG path is returned only when the program exited with 0 and the file exists.
    return rc == 0 && QFile::exists(png) ? png : QString();
}

QString readBarcode(const QString& png)
{
    const QString zbarimg = tool("zbarimg");
    // An empty path from a failed renderPng returns empty without running the tool.
    if (zbarimg.isEmpty() || png.isEmpty()) return {};
    return run(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), png}).trimmed();
}

QString readDataMatrix(const QString& png)
{
    const QString dmtxread = tool("dmtxread");
    if (dmtxread.isEmpty() || png.isEmpty()) return {};
    // -N1 makes dmtxread stop after the first symbol it finds.
    return run(dmtxread, {QStringLiteral("-N1"), png}).trimmed();
}
