// What a batch run refuses before it writes anything: an extender that would put the output
// files anywhere but beside their data files, and an output file that is one of the data files.
#pragma once

#include <QString>
#include <span>

namespace kalv::app {

// The message refusing the extender, or empty when the output names it makes (`outputs`) stay
// beside their data files: no folder separator, no "..", no character or length that a file
// name cannot have.
QString ExtenderRefusal(const QString& extender, std::span<const QString> outputs);

// The message refusing `output` when it is the same file as one of the data files (by name or
// through a link); empty when it is none of them.
QString OutputIsInputRefusal(const QString& output, std::span<const QString> inputs);

}  // namespace kalv::app
