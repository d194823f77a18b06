// The two tables that keep track of the open worksheets: the list of the paths of worksheets
// open under a file name (so that one data file is never open twice under its own name and no
// more than 25 named worksheets are open), and the 50 comment slots, one per open worksheet.
// The operations leave their result in globals().FileListStatus; the callers act on it.
#pragma once

#include <QString>
#include <cstdint>

namespace kalv::app {

class Worksheet;

inline constexpr int kActiveFileEntries = 25;
inline constexpr int kCommentSlots = 50;

// The name part every worksheet without a file shows.
inline const QString kUntitledName = QStringLiteral("Untitled.KVL");

// FileListStatus: 0 stored in the first free entry; 1 the path is on the list already (so is
// the empty text while an entry is free); 2 all 25 entries are in use. The list changes only
// with 0.
void AddToActiveFileList(const QString& path);
// FileListStatus: 0 the entry holding the path was emptied; 1 not found while some entry is in
// use; 2 not found and every entry is free.
void RemoveFromActiveFileList(const QString& path);
// Whether the last 12 characters of the path are "Untitled.KVL", letters in either case; false
// for a shorter path.
bool IsUntitledName(const QString& path);

// Gives a new worksheet a comment slot: the first free slot of 1 to 50 is marked used, its text
// emptied and its number written into `index`; FileListStatus 0. With every slot in use,
// FileListStatus is 1, a message says that the worksheet is not opened, and `index` keeps its
// value.
void AssignCommentSlot(std::int32_t& index);

// What every new worksheet does with its slot: AssignCommentSlot on CurrentCommentIndex, then
// FormCommentIndex is that slot and FormCommentSave empty. False when no slot is free; the
// caller must then not open the worksheet (it would share another worksheet's comment).
bool AssignNewWorksheetSlot(Worksheet& worksheet);

}  // namespace kalv::app
