// The PDF file that a printer dialog proposes, so that a printout lands where the user looks
// for it under a name that says what it holds: in the folder of the worksheet's data file, or
// for an untitled worksheet, a printout of no worksheet and a data file in a folder the user
// cannot write, in the data folder of the options, else the home folder; never the current
// folder, which a Run makes the program folder.
#pragma once

#include <QString>

namespace kalv::app {

class Worksheet;

// A printout of the worksheet, named after it (its data file, or the application of an
// untitled worksheet) and, unless it is the worksheet itself, what is printed: "LIFTB.pdf",
// "LIFTB report.pdf". A printout of no worksheet (nullptr) is named after the program:
// "KALVENO getting started.pdf".
QString ProposedPdf(const Worksheet* ws, const QString& what = {});
// Pages first to last of a document whose whole printout is proposed as `file`:
// "LIFTB page 4.pdf", "LIFTB pages 2-3.pdf".
QString ProposedPdfOfPages(const QString& file, int first, int last);

}  // namespace kalv::app
