#include "print/pdf_proposal.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "program/globals.h"
#include "worksheet/open_files.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

namespace {

const QString kPdfSuffix = QStringLiteral(".pdf");

// The folder when it is an existing folder named from the root in which the user may make a
// file; "" otherwise. A shared folder of examples is often one the user can only read.
QString usableFolder(const QString& folder) {
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir()) return {};
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) return {};
    return QDir(folder).absolutePath();
}

// Where a printout that belongs to no data file goes: the data folder, else the home folder.
QString folderWithoutDataFile() {
    const QString data = usableFolder(globals().DataFolder);
    return data.isEmpty() ? QDir::homePath() : data;
}

}  // namespace

QString ProposedPdf(const Worksheet* ws, const QString& what) {
    QString folder, name;
    if (ws && IsUntitledName(ws->lblInputString.Get())) {
        // "Selected application is LIFTB (Untitled.KVL)": the application's short name.
        name = ws->Caption.Get().mid(24, 6).trimmed();
    } else if (ws) {
        const QFileInfo file(ws->lblInputString.Get());
        folder = usableFolder(file.path());
        name = file.completeBaseName();
    }
    if (name.isEmpty()) name = QStringLiteral("KALVENO");
    if (folder.isEmpty()) folder = folderWithoutDataFile();
    return QDir(folder).filePath((what.isEmpty() ? name : name + u' ' + what) + kPdfSuffix);
}

QString ProposedPdfOfPages(const QString& file, int first, int last) {
    const QString stem = file.endsWith(kPdfSuffix) ? file.chopped(kPdfSuffix.size()) : file;
    const QString pages = first == last ? QStringLiteral(" page %1").arg(first)
                                        : QStringLiteral(" pages %1-%2").arg(first).arg(last);
    return stem + pages + kPdfSuffix;
}

}  // namespace kalv::app
