/*
 * Maintains the active-file list and the comment slots kept in globals(), both indexed from 1.
 * Each operation first resets FileListStatus to 0 and sets a nonzero value only when it cannot
 * act, so callers read the outcome from there.
 */
#include "worksheet/open_files.h"

#include "common/message_box.h"
#include "program/globals.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

void AddToActiveFileList(const QString& path) {
    Globals& g = globals();
    g.FileListStatus = 0;
    // Every entry is searched for the path before any free entry is taken, so a listed path is
    // never stored twice, even when an earlier entry is free.
    for (int i = 1; i <= kActiveFileEntries; ++i) {
        if (g.ActiveFileList[i] == path) {
            g.FileListStatus = 1;
            return;
        }
    }
    for (int i = 1; i <= kActiveFileEntries; ++i) {
        if (g.ActiveFileList[i].isEmpty()) {
            g.ActiveFileList[i] = path;
            return;
        }
    }
    g.FileListStatus = 2;
}

void RemoveFromActiveFileList(const QString& path) {
    Globals& g = globals();
    g.FileListStatus = 0;
    for (int i = 1; i <= kActiveFileEntries; ++i) {
        if (g.ActiveFileList[i] == path) {
            g.ActiveFileList[i].clear();
            return;
        }
    }
    // When the path is not found, the status tells a list still in use (1) apart from an empty one
    // (2).
    bool anyInUse = false;
    for (int i = 1; i <= kActiveFileEntries; ++i)
        anyInUse = anyInUse || !g.ActiveFileList[i].isEmpty();
    g.FileListStatus = anyInUse ? 1 : 2;
}

bool IsUntitledName(const QString& path) {
    if (path.size() < kUntitledName.size()) return false;
    const QString tail = path.right(kUntitledName.size());
    for (qsizetype i = 0; i < tail.size(); ++i) {
        const char want = kUntitledName[i].toLatin1();
        const char16_t have = tail[i].unicode();
        // Letters match in either case; the dot only itself.
        const bool same =
            have < 128 &&
            (want == '.' ? have == u'.' : QChar(have).toUpper() == QChar(want).toUpper());
        if (!same) return false;
    }
    return true;
}

void AssignCommentSlot(std::int32_t& index) {
    Globals& g = globals();
    g.FileListStatus = 0;
    // The scan starts at 1, so slot 0 is never handed out.
    for (int i = 1; i <= kCommentSlots; ++i) {
        if (!g.CommentSlotUsed[i]) {
            g.CommentTexts[i].clear();
            g.CommentSlotUsed[i] = true;
            index = i;
            return;
        }
    }
    // A 51st worksheet would share the comment of the worksheet that had the focus last, and
    // closing either would free the slot under the other: it is not opened.
    g.FileListStatus = 1;
    msgBox(QStringLiteral("Error: more than 50 worksheets are open. Did not assign comment box an "
                          "index value") +
           QStringLiteral("\nThe new worksheet was not opened.  Please close unnecessary "
                          "worksheets and try again."));
}

bool AssignNewWorksheetSlot(Worksheet& worksheet) {
    Globals& g = globals();
    // On failure CurrentCommentIndex keeps its old value and the worksheet's fields are left
    // untouched.
    AssignCommentSlot(g.CurrentCommentIndex);
    if (g.FileListStatus != 0) return false;
    worksheet.FormCommentIndex = g.CurrentCommentIndex;
    worksheet.FormCommentSave.clear();
    return true;
}

}  // namespace kalv::app
