/*
 * Formats a file's access and modification times and a given day with the C locale, so month names
 * and AM/PM stay English whatever the user's locale. Today is either the system date or a day
 * pinned in a function-local static that SetToday writes.
 */
#include "common/file_dates.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

namespace kalv::app {

void GetFileDates(const QString& path, QString& lastAccessed, QString& lastModified) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) return;
    const QString pattern = QStringLiteral("M/d/yyyy h:mm:ss AP");
    const QDateTime read = info.lastRead();
    const QDateTime modified = info.lastModified();
    // Both times are checked before either output is written, so the two outputs change together
    // or not at all.
    if (!read.isValid() || !modified.isValid()) return;
    lastAccessed = QLocale::c().toString(read, pattern);
    lastModified = QLocale::c().toString(modified, pattern);
}

namespace {
QDate& fixedToday() {
    static QDate day;
    return day;
}
}  // namespace

QDate Today() { return fixedToday().isValid() ? fixedToday() : QDate::currentDate(); }

void SetToday(const QDate& day) { fixedToday() = day; }

QString DateLabel(const QDate& day) {
    return QLocale::c().toString(day, QStringLiteral("dd MMMM yyyy"));
}

}  // namespace kalv::app
