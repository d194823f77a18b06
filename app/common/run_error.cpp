/*
 * Turns run-time error numbers into exceptions carrying their description texts, and
 * operating-system failures into those numbers. raiseError and raiseFileError throw a RunError
 * whose description comes from the table unless one is given. errorNumberForErrno picks the number
 * from errno, and trapMessage lays out a caught error for the user.
 */
#include "common/run_error.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <optional>

#include "kalv/platform/write_target.h"

namespace kalv::app {

namespace {

struct Described {
    int number;
    const char* text;
};

// errorDescription searches this table in order; a number not listed gets the generic
// application-defined text.
constexpr Described kDescriptions[] = {
    {3, "Return without GoSub"},
    {5, "Invalid procedure call or argument"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {91, "Object variable or With block variable not set"},
    {94, "Invalid use of Null"},
    {380, "Invalid property value"},
    {438, "Object doesn't support this property or method"},
    {482, "Printer error"},
    {32755, "Cancel was selected."},
};

}  // namespace

QString errorDescription(int number) {
    for (const auto& d : kDescriptions)
        if (d.number == number) return QString::fromLatin1(d.text);
    return QStringLiteral("Application-defined or object-defined error");
}

RunError::RunError(int number) : RunError(number, errorDescription(number)) {}

// The description is kept in what() as UTF-8 text, and description() decodes it back.
RunError::RunError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number) {}

QString RunError::description() const { return QString::fromStdString(what()); }

void raiseError(int number) { throw RunError(number); }

// Only ENOENT depends on folderMissing; any errno not listed, 0 included, becomes
// err::PathFileAccess.
int errorNumberForErrno(int errnoValue, bool folderMissing) {
    switch (errnoValue) {
        case ENOENT:
            return folderMissing ? err::PathNotFound : err::FileNotFound;
        case ENOTDIR:
            return err::PathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case EBUSY:
            return err::PathFileAccess;
        case ENAMETOOLONG:
            return err::BadFileName;
        case ENOSPC:
            return 61;
        case EMFILE:
        case ENFILE:
            return 67;
        case EEXIST:
            return 58;
        case EIO:
            return 57;
        case ENXIO:
        case ENODEV:
            return err::DeviceUnavailable;
        default:
            return err::PathFileAccess;
    }
}

QString SystemReason(int errnoValue) {
    return QString::fromLocal8Bit(paths::WhyNotWritten(errnoValue, std::nullopt).c_str());
}

// The folder is checked after the failure. ENOENT on a path whose folder is not a directory raises
// err::PathNotFound; if the folder is in place, it raises err::FileNotFound. This always throws.
void raiseFileError(int errnoValue, const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    const bool folderMissing = !QFileInfo(folder).isDir();
    raiseError(errorNumberForErrno(errnoValue, folderMissing));
}

// For error 53 and the opening line "Save failed", this gives "Save failed", a line break, "error
// number is 53 and error message is:", a line break and "File not found". capitalE only
// capitalises the first word.
QString trapMessage(const QString& openingLine, const RunError& error, bool capitalE) {
    return openingLine + QLatin1Char('\n') +
           (capitalE ? QStringLiteral("Error number is ") : QStringLiteral("error number is ")) +
           QString::number(error.number()) + QStringLiteral(" and error message is:") +
           QLatin1Char('\n') + error.description();
}

}  // namespace kalv::app
