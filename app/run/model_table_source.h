// Where the runs take the model tables they compute with ("MLTQMA.csv", "qtables.txt"): the
// program folder's copy where the user or root owns it, else the copy shipped beside the
// program. A program folder may lie where other users write (a shared folder named in the
// options or the environment), and tables another user put there would change every result
// computed with them without a word.
#pragma once

#include <QByteArray>
#include <QString>

namespace kalv::app {

// The bytes of the model-table file `name`: the program folder's copy, or, where the owner
// rule refuses it, the shipped copy, read under the same rule. Raises as readWholeFile does
// for the program folder's copy (53 when it is missing), and 75 saying which copies were
// refused and why where neither can be used.
QByteArray ReadModelTableFile(const QString& name);

}  // namespace kalv::app
