#pragma once
#include "printchooser.h"

#include <QList>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

// Printing to PDF in tests, and reading the PDF back with poppler-utils, zbar and dmtx.

// Answers the print dialog with a PDF printer of a given name, page and resolution.
class PdfChooser : public PrintChooser {
public:
    Result choose(QWidget*, ChosenPrinter& chosen) override;
    Result result = Result::Chosen;
    QString file;
    QString name = QStringLiteral("Office Laser");
    QPageSize pageSize{QPageSize::A4};
    double marginMm = 10;
    int dpi = 300;
    int asked = 0;
};

// A PDF printer writing to file.
std::unique_ptr<QPrinter> PdfPrinter(const QString& file, const QPageSize& size, double marginMm, int dpi);

struct Word {
    QString text;
    double xMm, yMm; // top-left corner on the page
    int page;        // from 1
    double heightMm; // of the word's box
    double widthMm;
};

struct PdfText {
    double widthMm = 0, heightMm = 0; // of the first page
    int pages = 0;
    QList<Word> words;
    QString title;
};

// The path of an installed program, or empty after a warning.
QString tool(const char* name);
// Runs a program; its standard output, or an empty string after a warning.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr);

// The words of a PDF with their positions (pdftotext -bbox).
PdfText readPdfText(const QString& pdf);
QList<Word> find(const PdfText& t, const QString& text, int page = 0); // page 0: any page
bool near(const Word& w, double xMm, double yMm, double toleranceMm = 1.5);
// Whether the boxes of two words share more than a hair of area.
bool overlap(const Word& a, const Word& b);
// Each pair of words of one page whose boxes overlap, and each word whose box leaves
// its page (every page of the size of the first), one line each; empty when the text is
// clean.
QStringList textLayoutFaults(const PdfText& t);

// Renders one page of a PDF (or the part of it in cropMm) to a PNG next to it; the PNG's
// path, or empty when it could not be made.
QString renderPng(const QString& pdf, int dpi, int page = 1, const QRectF& cropMm = {});
// What zbarimg reads from a PNG (raw data, first symbol), and what dmtxread reads.
QString readBarcode(const QString& png);
QString readDataMatrix(const QString& png);
