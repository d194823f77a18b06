// Where the runs take the model tables they compute with ("MLTQMA.csv", "qtables.txt"): the
// program folder's copy where the user or root owns it and no one else may write it, else no
// results at all. A program folder may lie where other users write (a shared folder named in
// the options or the environment), and tables another user put there would change every result
// computed with them; a user who put tables there expects them used, so a refused copy stops
// the run saying why rather than having other tables stand in for it. The copy shipped beside
// the program serves only where the program folder holds none.
#pragma once

#include <QByteArray>
#include <QString>

namespace kalv::app {

// The bytes of the model-table file `name`: the program folder's copy, or, where the program
// folder holds none, the shipped copy, read under the same owner rule. Raises as readWholeFile
// does for the program folder's copy (53 when neither copy is there), and 75 saying which copy
// was refused, why and what to do.
QByteArray ReadModelTableFile(const QString& name);

}  // namespace kalv::app
