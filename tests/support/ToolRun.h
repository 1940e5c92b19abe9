#pragma once
// A program of Debian's packages (an independent encoder or decoder) run on one input in a
// temporary folder: `tool [options] INPUT -o OUT`, its output file returned. A missing program or
// a failed run is a test failure, and gives an empty result.

#include <QByteArray>

#include <string>
#include <vector>

namespace vftest {

QByteArray throughTool(const char* tool, const QByteArray& input, const char* inputName,
                       std::vector<std::string> options);

} // namespace vftest
