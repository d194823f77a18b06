// The reading side of the worksheet data files: the one input channel the readers share (the
// data file being read, line by line), and the three parsers that read one line and split it
// into its key and its comma-separated values, into the program-wide buffers KeyNumbers,
// KeyStrings and KeyBlanks (entries 1 to 125).
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace kalv::app {

// The most a worksheet data file or an earlier-version input file may hold. The largest
// worksheet's inputs and output area take some tens of kilobytes.
inline constexpr qint64 kDataFileLimit = qint64(2) << 20;

// Opens the file for reading line by line (53, 76, 75 when it cannot be read, and 75 for what
// is not a regular file or is longer than kDataFileLimit); a file already open on the channel
// is closed first.
void OpenDataInput(const QString& path);
// Nothing when no file is open.
void CloseDataInput();
bool DataInputOpen();
// The next line, without its line end (CR LF, LF or a bare CR). Raises 62 past the last line,
// 52 when no file is open.
QString ReadDataLine();

// Each reads the next line into TmpStr, sets `key` to the trimmed text before the first "="
// (unchanged for an empty line), and `count` to the number of comma-separated values after it
// (the whole line's values when it has no "="; 0 when the value text is empty). A value
// beyond the 125th raises 9 after 125 have been stored.
void ReadKeyNumbers(std::array<double, 126>& values, std::int32_t& count, QString& key);
void ReadKeyStrings(std::array<QString, 126>& values, std::int32_t& count, QString& key);
// As ReadKeyNumbers; blanks[i] is true where value i was exactly empty.
void ReadKeyNumbersBlank(std::array<double, 126>& values, std::array<bool, 126>& blanks,
                         std::int32_t& count, QString& key);

// Leading and trailing blanks removed (tabs stay).
QString TrimBlanks(const QString& text);

}  // namespace kalv::app
