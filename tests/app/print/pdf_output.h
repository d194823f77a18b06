// PDF output in tests: the printer dialog answered as a user who prints into a PDF file in a
// temporary folder, and the PDF read back with poppler's pdftotext, pdfinfo and pdftoppm.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <optional>
#include <vector>

#include "print/print_dialogs.h"
#include "temp_dir.h"

namespace kalv::app::test {

// A poppler tool's standard output; the test fails when the tool does not run.
inline QString popplerOutput(const QString& tool, const QStringList& arguments) {
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString()
                      << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF, pages separated by form feeds, in its layout.
inline QString pdfText(const QString& pdf) {
    return popplerOutput(QStringLiteral("pdftotext"),
                         {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// One field of pdfinfo ("Pages", "Title", "Page size").
inline QString pdfInfo(const QString& pdf, const QString& field) {
    for (const QString& line : popplerOutput(QStringLiteral("pdfinfo"), {pdf}).split(u'\n')) {
        if (line.startsWith(field + u':')) return line.mid(field.size() + 1).trimmed();
    }
    return {};
}

inline int pdfPages(const QString& pdf) { return pdfInfo(pdf, QStringLiteral("Pages")).toInt(); }

// A page of a PDF as an image at 50 (or `dpi`) dots per inch.
inline QImage pdfPageImage(const QString& pdf, int page, const QString& stem, int dpi = 50) {
    popplerOutput(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                   QString::number(page), QStringLiteral("-l"), QString::number(page),
                   QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".png"));
}

inline bool hasPixel(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    return false;
}

// A word of a PDF as pdftotext -bbox finds it: its page (from 1) and its box in points.
struct PdfWord {
    int page = 0;
    QString text;
    QRectF box;
};

inline std::vector<PdfWord> pdfWords(const QString& pdf) {
    QXmlStreamReader xml(popplerOutput(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    std::vector<PdfWord> words;
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto attribute = [&](const char* name) {
            return xml.attributes().value(QLatin1String(name)).toDouble();
        };
        if (xml.name() == u"page") {
            ++page;
        } else if (xml.name() == u"word") {
            const QPointF from(attribute("xMin"), attribute("yMin"));
            const QPointF to(attribute("xMax"), attribute("yMax"));
            words.push_back({page, xml.readElementText(), QRectF(from, to)});
        }
    }
    if (xml.hasError()) ADD_FAILURE() << "pdftotext output: " << xml.errorString().toStdString();
    return words;
}

// Whether a word printed in the PDF can be seen to its end: the last quarter of its box, in
// the middle half of its height, holds ink (a pixel darker than any shading or grid line) on
// the page drawn at 144 dots per inch. A word that is clipped keeps its place in the text but
// shows nothing past the clip.
inline bool wordShows(const QString& pdf, const PdfWord& word) {
    // One drawing of a page serves every word asked of it, as long as the file is the same.
    static QString drawn;
    static QImage image;
    const QFileInfo file(pdf);
    const QString key = pdf + u'#' + QString::number(word.page) + u'#' +
                        QString::number(file.lastModified().toMSecsSinceEpoch()) + u'#' +
                        QString::number(file.size());
    if (key != drawn) {
        image = pdfPageImage(pdf, word.page, pdf + QStringLiteral("-ink"), 144);
        drawn = key;
    }
    const double scale = 144.0 / 72;
    const QRectF box = word.box;
    const QRect middle =
        QRectF((box.right() - box.width() / 4) * scale, (box.top() + box.height() / 4) * scale,
               box.width() / 4 * scale, box.height() / 2 * scale)
            .toAlignedRect()
            .intersected(image.rect());
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::min({c.red(), c.green(), c.blue()}) < 128) return true;
        }
    return false;
}

// The printer dialog answered as a user who prints to a PDF file in a temporary folder; it
// counts its calls, notes the page range and the file it opened with, and can be told to
// cancel, to switch the range, or to name a file that cannot be written.
class PdfDialogs {
  public:
    PdfDialogs() {
        SetPrintDialog([this](QPrinter& printer, QWidget*) {
            ++printerDialogs;
            offered = printer.printRange();
            proposed = printer.outputFileName();
            if (cancel) return false;
            if (chosenRange) printer.setPrintRange(*chosenRange);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(unwritable ? QStringLiteral("/nonexistent-folder/out.pdf")
                                                 : pdf);
            return true;
        });
    }
    ~PdfDialogs() {
        SetPrintDialog(nullptr);
        SetPageSetupDialog(nullptr);
    }
    PdfDialogs(const PdfDialogs&) = delete;
    PdfDialogs& operator=(const PdfDialogs&) = delete;

    bool printed() const { return QFile::exists(pdf); }
    void removePdf() const { QFile::remove(pdf); }

    kalv::test::TempDir dir;
    QString pdf = QString::fromStdString(dir.file("out.pdf"));
    int printerDialogs = 0;
    QPrinter::PrintRange offered = QPrinter::AllPages;
    QString proposed;
    bool cancel = false;
    std::optional<QPrinter::PrintRange> chosenRange;
    bool unwritable = false;
};

}  // namespace kalv::app::test
