// One data file of a batch run: the five header lines of each data set, the version test and
// the dispatch to the application's batch procedure.
#include <QStringList>
#include <array>

#include "batch/batch_output.h"
#include "batch/batch_procedures.h"
#include "common/message_box.h"
#include "common/numbers.h"
#include "common/run_error.h"
#include "files/line_parsers.h"
#include "program/globals.h"

namespace kalv::app {

namespace {

void writeNotStandard(const QString& path) {
    BatchOutput& out = batchOutput();
    out.printNotice(QStringLiteral(" "));
    out.printNotice(QStringLiteral("Data found in file ") + path +
                    QStringLiteral(" which did not follow KALVENO 4 input standard."));
    out.printNotice(QStringLiteral(
        "For cases when the selected file contains multiple input data, remember to check if"));
    out.printNotice(
        QStringLiteral("the data before the error message has too many or too few lines."));
    out.printNotice(QStringLiteral(" "));
}

void writeNotSupported(const QString& name, const QString& path) {
    BatchOutput& out = batchOutput();
    out.printNotice(QStringLiteral(" "));
    out.printNotice(QStringLiteral("The data for application ") + name +
                    QStringLiteral(" was found in file ") + path + u'.');
    out.printNotice(QStringLiteral("This application is not supported for batch processing."));
    out.printNotice(QStringLiteral("Batch processing is stopped for this input file."));
    out.printNotice(QStringLiteral(" "));
}

constexpr std::array<const char*, 11> kUnsupported = {
    "BENHR",  "CENCT", "COMBIN", "COMPAR", "ORPHAN", "STABLE",
    "PRESTO", "WIDOW", "PROJCT", "CORMOR", "TIMSER",
};

// The value of a header line split at every "=": the piece after the first "=", trimmed;
// nothing for a line without "=".
bool headerValue(const QString& line, QString& value) {
    const QStringList pieces = line.split(u'=');
    if (pieces.size() < 2) return false;
    value = TrimBlanks(pieces[1]);
    return true;
}

void processDataSets(const QString& path, QString& lastApplication, std::int32_t& count) {
    Globals& g = globals();
    QString application;
    std::int32_t minorVersion = 0;
    for (;;) {
        // The version line of the next data set. The data file at its end: the read past the end is
        // the only test there is.
        try {
            g.TmpStr = ReadDataLine();
        } catch (const RunError& e) {
            if (e.number() == err::InputPastEndOfFile) return;
            throw;
        }
        QString version;
        const bool standard =
            headerValue(g.TmpStr, version) && version.left(10) == QStringLiteral("KALVENO 4.");
        if (!standard) {
            // A file not written by this version family is reported and left.
            writeNotStandard(path);
            return;
        }
        const QString digit = version.mid(10, 1);
        if (digit.isEmpty() || !digit[0].isDigit()) raiseError(err::TypeMismatch);
        minorVersion = digit.toInt();

        // The application, and the count of data sets in a row that it has had.
        g.TmpStr = ReadDataLine();
        headerValue(g.TmpStr, application);
        if (application != lastApplication) {
            count = 1;
            lastApplication = application;
        } else {
            count += 1;
        }

        // The grid's cells text; lines 4 and 5 split at their first "=" only.
        g.TmpStr = ReadDataLine();
        g.TmpStr = ReadDataLine();
        g.GridCellsText.clear();
        g.TmpStr = ReadDataLine();
        const qsizetype eq = g.TmpStr.indexOf(u'=');
        if (eq >= 0) g.GridCellsText = TrimBlanks(g.TmpStr.mid(eq + 1));

        // The data set, handed to its application.
        if (application == QStringLiteral("BESTFT")) {
            BatchBESTFT(path, count, minorVersion);
        } else if (application == QStringLiteral("CEBCS")) {
            BatchCEBCS(path, count);
        } else if (application == QStringLiteral("ICM")) {
            BatchICM(path, count);
        } else if (application == QStringLiteral("FERTCB")) {
            BatchFERTCB(path, count);
        } else if (application == QStringLiteral("FERTPF")) {
            BatchFERTPF(path, count);
        } else if (application == QStringLiteral("LIFTB")) {
            BatchLIFTB(path, count);
        } else if (application == QStringLiteral("MATCH")) {
            BatchMATCH(path, count, minorVersion);
        } else if (application == QStringLiteral("UNABR")) {
            BatchUNABR(path, count);
        } else if (application == QStringLiteral("QFIVE")) {
            BatchQFIVE(path, count);
        } else {
            for (const char* name : kUnsupported) {
                if (application == QLatin1String(name)) {
                    writeNotSupported(application, path);
                    return;
                }
            }
            // Any other name: the next line starts a new data set.
        }
        batchOutput().dataSetDone();
    }
}

}  // namespace

void BatchProcessFile(const QString& path, QString& lastApplication, std::int32_t& count) {
    try {
        processDataSets(path, lastApplication, count);
        batchOutput().flush();
    } catch (const RunError& e) {
        batchOutput().flush();
        if (e.number() == err::DialogCancelled) return;
        msgBox(trapMessage(
            QStringLiteral(
                "Error handler was activated by batch processing subroutine while reading file ") +
                path,
            e));
    }
}

}  // namespace kalv::app
