#include "program/settings.h"

#include <QFileInfo>
#include <cmath>
#include <optional>
#include <string>

#include "common/colour.h"
#include "common/message_box.h"
#include "common/numbers.h"
#include "common/run_error.h"
#include "common/text_file.h"
#include "kalv/platform/registry.h"
#include "program/folders.h"
#include "program/globals.h"

namespace kalv::app {

namespace {

// The trap the readers share: a missing file and a cancelled dialog end the reader silently,
// input past the end keeps what was read, anything else is shown with the reader's opening
// line.
void trapReaderError(const RunError& e, const QString& openingLine) {
    switch (e.number()) {
        case err::FileNotFound:
        case err::DialogCancelled:
        case err::InputPastEndOfFile:
            return;
        default:
            msgBox(trapMessage(openingLine, e));
    }
}

// The values the Options dialog accepts for each kind of setting.
struct Range {
    int low, high;
};
constexpr Range kChoice{0, 1};
constexpr Range kColumnWidthScale{75, 250};
constexpr Range kPctShowDocOutput{15, 100};

// Stores a number read from a settings file into a setting of the given integer type; a field
// that is not a number, or a whole number outside what the Options dialog accepts for the
// setting, leaves the setting unchanged.
template <class Int>
void storeWhole(std::optional<double> value, Int& setting, Range accepted) {
    if (!value) return;
    try {
        const std::int32_t whole = CLng(*value);
        if (whole >= accepted.low && whole <= accepted.high) setting = static_cast<Int>(whole);
    } catch (const RunError&) {
    }
}

// Whether the folder of a settings file exists. Start-up has said so once when it could not be
// made; its files are then missing like any other missing settings file.
bool folderExists(const QString& folder) { return QFileInfo(folder).isDir(); }

void storeColour(std::optional<double> value, std::int32_t& setting) {
    if (value && isRgbColour(*value) && *value == std::int32_t(*value))
        setting = std::int32_t(*value);
}

}  // namespace

void LoadFileLocations() {
    Globals& g = globals();
    if (!folderExists(g.SystemFolder)) return;
    try {
        FieldReader file = FieldReader::openOwn(g.SystemFolder + kFileLocFile, TextEncoding::Utf8);
        const QString programFolder = file.readText();
        // A folder without the program in it leaves both folders as they are.
        checkProgramFolder(programFolder);
        g.ProgramFolder = programFolder;
        g.DataFolder = file.readText();
    } catch (const RunError& e) {
        trapReaderError(
            e, QStringLiteral("Error handler was activated while opening file containing selected "
                              "locations,"));
    }
}

void LoadColorSettings() {
    Globals& g = globals();
    if (!folderExists(g.ProgramFolder)) return;
    const std::int32_t protectedDefault = g.ProtectedCellColor;
    const std::int32_t inputDefault = g.InputCellColor;
    try {
        FieldReader file = FieldReader::openOwn(g.ProgramFolder + kColorSetFile);
        storeColour(file.readNumber(), g.ProtectedCellColor);
        storeColour(file.readNumber(), g.InputCellColor);
    } catch (const RunError& e) {
        trapReaderError(
            e, QStringLiteral("Error handler was activated while opening color setting file,"));
    }
    // Equal colours would make every input cell protected; the Options dialog refuses them.
    if (g.ProtectedCellColor == g.InputCellColor) {
        g.ProtectedCellColor = protectedDefault;
        g.InputCellColor = inputDefault;
    }
}

void LoadOptionSettings() {
    Globals& g = globals();
    if (!folderExists(g.ProgramFolder)) return;
    try {
        FieldReader file = FieldReader::openOwn(g.ProgramFolder + kOptionSetFile);
        storeWhole(file.readNumber(), g.MaximizeWorksheets, kChoice);
        storeWhole(file.readNumber(), g.MaximizeDescriptions, kChoice);
        storeWhole(file.readNumber(), g.MaximizeOutput, kChoice);
        storeWhole(file.readNumber(), g.PrintWithoutShading, kChoice);
        const std::optional<double> v = file.readNumber();
        if (v && (*v > 1 || *v < 0)) {
            // The older layout has no line for NoStartupHelp: this is the column scale.
            storeWhole(v, g.ColumnWidthScale, kColumnWidthScale);
        } else {
            storeWhole(v, g.NoStartupHelp, kChoice);
            storeWhole(file.readNumber(), g.ColumnWidthScale, kColumnWidthScale);
        }
        storeWhole(file.readNumber(), g.PctShowDocOutput, kPctShowDocOutput);
    } catch (const RunError& e) {
        trapReaderError(
            e, QStringLiteral("Error handler was activated while opening Option selection file,"));
    }
}

void LoadRecentFiles() {
    Globals& g = globals();
    for (int n = 1; n <= 4; ++n) {
        g.RecentFiles[n].clear();
        g.RecentFileLabels[n].clear();
    }
    if (!folderExists(g.ProgramFolder)) {
        g.RecentListChanged = true;
        return;
    }
    try {
        FieldReader file =
            FieldReader::openOwn(g.ProgramFolder + kRecentFilesFile, TextEncoding::Utf8);
        for (int n = 1; n <= 4 && !file.atEnd(); ++n) {
            g.RecentFiles[n] = file.readText();
            g.RecentFileLabels[n] = file.readText();
        }
    } catch (const RunError& e) {
        trapReaderError(
            e, QStringLiteral("Error handler was activated while opening list of most recently "
                              "used files,"));
    }
    g.RecentListChanged = true;
}

QString RecentFileLabel(const QString& path) {
    if (path.size() > 25 && path.count(u'/') > 3) {
        const qsizetype first = path.indexOf(u'/');
        const qsizetype second = path.indexOf(u'/', first + 1);
        const qsizetype last = path.lastIndexOf(u'/');
        return path.left(second + 1) + QStringLiteral(" ... ") + path.mid(last);
    }
    return path;
}

namespace {

QString& recentFilesSaveAction() {
    static QString action;
    return action;
}

}  // namespace

void SetRecentFilesSaveAction(const QString& openingLine) { recentFilesSaveAction() = openingLine; }

void UpdateRecentFiles(const QString& path) {
    Globals& g = globals();
    g.RecentListChanged = true;
    const QString label = RecentFileLabel(path);
    int found = 4;  // entry 4, or not on the list: everything moves down one place
    for (int k = 4; k >= 1; --k) {
        if (g.RecentFiles[k] == path) {
            found = k;
            break;
        }
    }
    for (int k = found; k >= 2; --k) {
        g.RecentFiles[k] = g.RecentFiles[k - 1];
        g.RecentFileLabels[k] = g.RecentFileLabels[k - 1];
    }
    g.RecentFiles[1] = path;
    g.RecentFileLabels[1] = label;
    // A program folder that is not there was named at start-up: the list lives in memory only.
    if (!folderExists(g.ProgramFolder)) return;
    try {
        LineWriter out(TextEncoding::Utf8);
        for (int n = 1; n <= 4; ++n) {
            if (g.RecentFiles[n].isEmpty()) continue;
            out.text(g.RecentFiles[n]);
            out.text(g.RecentFileLabels[n]);
        }
        out.saveOwn(g.ProgramFolder + kRecentFilesFile);
    } catch (const RunError& e) {
        const QString& action = recentFilesSaveAction();
        msgBox(trapMessage(action.isEmpty()
                               ? QStringLiteral("Error handler was activated while updating and "
                                                "saving list of most recently used files,")
                               : action,
                           e, true));
    }
}

void WriteColorSettings() {
    const Globals& g = globals();
    LineWriter out;
    out.number(g.ProtectedCellColor);
    out.number(g.InputCellColor);
    out.saveOwn(g.ProgramFolder + kColorSetFile);
}

void WriteOptionSettings() {
    const Globals& g = globals();
    LineWriter out;
    out.number(g.MaximizeWorksheets);
    out.number(g.MaximizeDescriptions);
    out.number(g.MaximizeOutput);
    out.number(g.PrintWithoutShading);
    out.number(g.NoStartupHelp);
    out.number(g.ColumnWidthScale);
    out.number(g.PctShowDocOutput);
    out.saveOwn(g.ProgramFolder + kOptionSetFile);
}

void WriteFileLocations() {
    const Globals& g = globals();
    LineWriter out(TextEncoding::Utf8);
    out.text(g.ProgramFolder);
    out.text(g.DataFolder);
    out.saveOwn(g.SystemFolder + kFileLocFile);
}

namespace {

constexpr const char* kPositionNames[] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};

}  // namespace

WindowPosition readWindowPosition(kalv::reg::Registry& registry) {
    WindowPosition p;
    double* fields[] = {&p.left, &p.top, &p.width, &p.height};
    for (int i = 0; i < 4; ++i) {
        const auto text =
            registry.getValue(kalv::reg::Root::CurrentUser, kSettingsKey, kPositionNames[i]);
        if (!text) continue;
        try {
            *fields[i] = CDbl(QString::fromStdString(*text));
        } catch (const RunError&) {
        }
    }
    return p;
}

void writeWindowPosition(kalv::reg::Registry& registry, const WindowPosition& p) {
    const double fields[] = {p.left, p.top, p.width, p.height};
    registry.createKey(kalv::reg::Root::CurrentUser, kSettingsKey);
    for (int i = 0; i < 4; ++i)
        registry.setValue(kalv::reg::Root::CurrentUser, kSettingsKey, kPositionNames[i],
                          std::to_string(std::llround(fields[i])));
}

}  // namespace kalv::app
