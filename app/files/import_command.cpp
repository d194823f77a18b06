#include "files/import_command.h"

#include <QDateTime>
#include <QLocale>

#include "applications/catalogue.h"
#include "applications/frm_application_selection.h"
#include "applications/template_frame.h"
#include "common/file_dates.h"
#include "common/message_box.h"
#include "files/import_layouts.h"
#include "files/line_parsers.h"
#include "files/open_data_file.h"
#include "program/globals.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {

namespace {

// Registration happens through an initializer, so no caller has to install the hook; the flag
// itself is never read.
[[maybe_unused]] const bool kInstalled = [] {
    SetOldFormatImport(ImportOldFormatFile);
    return true;
}();

// For these two applications the title line keeps its blanks; every other application's title goes
// through TrimBlanks.
bool takesTitleUnchanged(const QString& application) {
    return application == QStringLiteral("ICM") || application == QStringLiteral("UNABR");
}

}  // namespace

// Tries three parses in turn: the full C-locale date and time, then only the text before the first
// blank as a date, then ISO. The first valid one wins.
QString ImportedFileDateLabel(const QString& fileDate) {
    const QString text = fileDate.trimmed();
    if (text.isEmpty()) return {};
    // The C locale keeps the AM/PM markers and digits independent of the user's settings.
    const QLocale c = QLocale::c();
    QDate date = c.toDateTime(text, QStringLiteral("M/d/yyyy h:mm:ss AP")).date();
    if (!date.isValid()) date = c.toDate(text.section(u' ', 0, 0), QStringLiteral("M/d/yyyy"));
    if (!date.isValid()) date = QDate::fromString(text, Qt::ISODate);
    // Text that no parse accepts is shown as given, trimmed, rather than dropped.
    if (!date.isValid()) return text;
    return DateLabel(date);
}

void ImportOldFormatFile(QString& lineBuffer, const QString& fileDate) {
    Globals& g = globals();
    // Clearing first ensures a choice left over from an earlier selection is never taken for this
    // one if the dialog sets none.
    g.SelectedApplication.clear();
    ShowApplicationSelection();
    const QString application = g.SelectedApplication;

    const OldFormatLayout layout = OldFormatLayoutOf(application);
    // A null layout covers both names without a layout and an empty choice. Only CORMOR and TIMSER
    // get a message; any other name closes the input silently.
    if (!layout) {
        if (application == QStringLiteral("CORMOR") || application == QStringLiteral("TIMSER")) {
            msgBox(QStringLiteral("Data import is not available for application ") + application +
                   QStringLiteral(".  This application was added to version 4.3 of KALVENO."));
        }
        CloseDataInput();
        return;
    }

    // A template that cannot open another worksheet (every comment slot taken) has told the
    // user so and built nothing; there is then nothing to fill.
    frmSS* ws = BuildWorksheet(ApplicationCode(application));
    if (!ws) {
        CloseDataInput();
        return;
    }
    {
        // The guard lives only inside these braces, so it has ended before the input is closed and
        // the date label is written.
        const ComboHandlingHeld held(*ws, RestoredComboCode(application));
        // The title is written before the reader is made, because every later read replaces the
        // text of lineBuffer.
        ws->SS.SetText(1, 1,
                       takesTitleUnchanged(application) ? lineBuffer : TrimBlanks(lineBuffer));
        OldFormatReader reader(lineBuffer);
        layout(*ws, reader);
    }
    CloseDataInput();
    ws->lblFileDate.Set(ImportedFileDateLabel(fileDate));
    ws->EditFlag = true;
    ws->SS.Select(1, 0);
}

}  // namespace kalv::app
