// One run-time error type for the whole program. It carries the classic error number and
// description that the handlers' traps test and show ("error number is 53 and error message
// is: File not found"), and is raised by file, conversion and index failures alike.
#pragma once

#include <QString>
#include <stdexcept>

namespace kalv::app {

// The error numbers the program raises or traps.
namespace err {
inline constexpr int InvalidProcedureCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int TypeMismatch = 13;
inline constexpr int BadFileName = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int InputPastEndOfFile = 62;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int DiskNotReady = 71;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int ObjectNotSet = 91;
inline constexpr int InvalidPropertyValue = 380;
inline constexpr int NotSupported = 438;
inline constexpr int PrinterError = 482;
inline constexpr int DialogCancelled = 32755;
}  // namespace err

// The standard description of an error number; "Application-defined or object-defined error"
// for a number without one.
QString errorDescription(int number);

class RunError : public std::runtime_error {
  public:
    // With the number's standard description.
    explicit RunError(int number);
    RunError(int number, const QString& description);

    int number() const { return number_; }
    QString description() const;

  private:
    int number_;
};

[[noreturn]] void raiseError(int number);

// The error number for a failed file operation: ENOENT is 53 for a missing file and 76 when
// the folder itself is missing (also ENOTDIR); EACCES, EPERM and EROFS are 75.
int errorNumberForErrno(int errnoValue, bool folderMissing);
// Raises the error for a failed operation on the path, telling a missing folder from a
// missing file by looking at the path's folder.
[[noreturn]] void raiseFileError(int errnoValue, const QString& path);

// The reason a system call gave, in words: the walk's own two (another user changed the
// folder's entries meanwhile; not a regular file) as well as every errno.
QString SystemReason(int errnoValue);

// The message the traps build: the opening line, a line break, "error number is ", the
// number, " and error message is:", a line break and the description. Some traps write
// "Error number is " with a capital E; `capitalE` chooses it.
QString trapMessage(const QString& openingLine, const RunError& error, bool capitalE = false);

}  // namespace kalv::app
