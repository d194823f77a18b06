// The batch procedures: each reads one data set's key lines from the data file, computes it
// and writes its lines into the batch CSV output. The header line is due when count is 1.
#pragma once

#include <QString>
#include <cstdint>

namespace kalv::app {

// Reads a data file from its current line to its end, data set by data set, and hands each
// data set of a supported application to its procedure. `lastApplication` and `count` carry
// the run of consecutive data sets of one application from call to call. A run-time error
// ends the file with one message box and leaves what was written.
void BatchProcessFile(const QString& path, QString& lastApplication, std::int32_t& count);

void BatchICM(const QString& path, std::int32_t count);
void BatchLIFTB(const QString& path, std::int32_t count);
void BatchUNABR(const QString& path, std::int32_t count);
void BatchBESTFT(const QString& path, std::int32_t count, std::int32_t minorVersion);
void BatchMATCH(const QString& path, std::int32_t count, std::int32_t minorVersion);
void BatchQFIVE(const QString& path, std::int32_t count);
void BatchCEBCS(const QString& path, std::int32_t count);
void BatchFERTCB(const QString& path, std::int32_t count);
void BatchFERTPF(const QString& path, std::int32_t count);

}  // namespace kalv::app
