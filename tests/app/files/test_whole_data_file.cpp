// What holds a whole data file, as File Open judges it before it tells the user to take a copy
// back: every line ended, and every header and key line that the writer always writes in its
// place; what follows them is not judged.
#include <gtest/gtest.h>

#include "files/whole_data_file.h"
#include "files_test_support.h"
#include "temp_dir.h"

namespace kalv::app::test {
namespace {

using WholeDataFile = FilesTest;

QByteArray joined(const QStringList& lines, const char* end = "\r\n") {
    return toFileText(lines.join(QString::fromLatin1(end)) + QString::fromLatin1(end));
}

TEST_F(WholeDataFile, EveryLineEndedAndEveryKeyInItsPlace) {
    const QStringList stable = stableDataFile();
    QStringList swapped = stable;
    swapped.swapItemsAt(6, 7);
    QStringList unknown = stable;
    unknown[1] = QStringLiteral("Application name=   NOSUCH");
    QStringList earlier = stable;
    earlier[0] = QStringLiteral("Version=            KALVENO 3.0");
    QByteArray unended = joined(stable);
    unended.chop(2);
    QByteArray crOnly = joined(stable);
    crOnly.chop(1);
    const struct {
        const char* what;
        QByteArray bytes;
        bool whole;
    } cases[] = {
        {"whole", joined(stable), true},
        {"Linux line ends", joined(stable, "\n"), true},
        {"cut between the last CR and LF", crOnly, true},
        {"a line appended", joined(stable + QStringList{QStringLiteral("Note=added")}), true},
        {"the last line not ended", unended, false},
        {"the last key line missing", joined(stable.mid(0, stable.size() - 1)), false},
        {"the header alone", joined(stable.mid(0, 5)), false},
        {"two key lines swapped", joined(swapped), false},
        {"an unknown application", joined(unknown), false},
        {"an earlier version's file", joined(earlier), false},
        {"empty", QByteArray(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("w.kvl"));
        kalv::test::writeFile(QFile::encodeName(file).toStdString(), c.bytes.toStdString());
        EXPECT_EQ(HoldsWholeDataFile(file), c.whole);
    }
}

// Files as the writer writes them, on a save and on closing (which spells some keys its own
// way), for every application.
TEST_F(WholeDataFile, WhatTheWriterWritesForEveryApplication) {
    for (const char* application : DataFileApplications()) {
        SCOPED_TRACE(application);
        frmSS* ws = nullptr;
        sheet(QString::fromLatin1(application), ws);
        if (!ws) continue;
        for (const bool onClosing : {false, true}) {
            QString text;
            ASSERT_TRUE(
                BuildWorksheetFileText(*ws, QString::fromLatin1(application), onClosing, text));
            const QString file = path(QStringLiteral("w.kvl"));
            kalv::test::writeFile(QFile::encodeName(file).toStdString(),
                                  toFileText(text).toStdString());
            EXPECT_TRUE(HoldsWholeDataFile(file)) << onClosing;
            QByteArray cut = toFileText(text);
            cut.chop(3);  // inside the last line
            kalv::test::writeFile(QFile::encodeName(file).toStdString(), cut.toStdString());
            EXPECT_FALSE(HoldsWholeDataFile(file)) << onClosing;
        }
    }
}

}  // namespace
}  // namespace kalv::app::test
