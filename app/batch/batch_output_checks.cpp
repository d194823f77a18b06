/*
 * Checks a batch run makes before writing anything. ExtenderRefusal wraps the first fault
 * extenderFault finds in a full message, and OutputIsInputRefusal compares the output with each
 * data file. Both return an empty string when nothing is wrong.
 */
#include "batch/batch_output_checks.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <climits>

namespace kalv::app {

namespace {

// What is wrong with the extender as part of the output names; empty when nothing.
QString extenderFault(const QString& extender, std::span<const QString> outputs) {
    // A separator in the extender would place an output name in another folder.
    if (extender.contains(u'/') || extender.contains(u'\\'))
        return QStringLiteral("holds a folder separator (\"/\" or \"\\\")");
    if (extender.contains(QStringLiteral(".."))) return QStringLiteral("holds \"..\"");
    if (extender.contains(QChar(0)))
        return QStringLiteral("holds a character no file name can hold");
    for (const QString& output : outputs) {
        // NAME_MAX limits bytes, so the name is measured after encoding; only the final path
        // component is tested.
        if (QFile::encodeName(QFileInfo(output).fileName()).size() > NAME_MAX)
            return QStringLiteral("makes an output file name longer than a file name can be (") +
                   QString::number(NAME_MAX) + QStringLiteral(" bytes)");
    }
    return {};
}

bool sameFile(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    // When either stat fails, for example because the output does not exist yet, the exact path
    // strings are compared instead.
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return a == b;
    // Device plus inode identifies one file, so a link to an input counts as that input.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

QString ExtenderRefusal(const QString& extender, std::span<const QString> outputs) {
    const QString fault = extenderFault(extender, outputs);
    if (fault.isEmpty()) return {};
    return QStringLiteral("The file name extender \"") + extender +
           QStringLiteral("\" cannot be used: it ") + fault +
           QStringLiteral(
               ".  The output files are written beside their data files.  Please "
               "enter another extender.");
}

QString OutputIsInputRefusal(const QString& output, std::span<const QString> inputs) {
    for (const QString& input : inputs) {
        // Empty input entries are skipped.
        if (input.isEmpty() || !sameFile(output, input)) continue;
        return QStringLiteral("The output file ") + output +
               QStringLiteral(" is one of the selected data files (") + input +
               QStringLiteral(").  Nothing was written.  Please choose another output file.");
    }
    return {};
}

}  // namespace kalv::app
