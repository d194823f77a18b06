// The dates the program shows: those File Open shows of a data file, and today's date as the
// labels and data files write it.
#pragma once

#include <QDate>
#include <QString>

namespace kalv::app {

// The file's last access and last modification as date-and-time texts ("M/d/yyyy h:mm:ss AM"),
// into the two outputs; a path that cannot be read leaves both as they were.
void GetFileDates(const QString& path, QString& lastAccessed, QString& lastModified);

// The day the program takes as today: the system's date, unless SetToday has fixed another.
QDate Today();
// Fixes the day Today gives, so that a test can choose it; an invalid date gives back the
// system's date.
void SetToday(const QDate& day);

// A date as a worksheet's date label and a data file's "When last updated" line show it: the
// day in two digits, the English month name and the year ("05 March 2024").
QString DateLabel(const QDate& day);

}  // namespace kalv::app
