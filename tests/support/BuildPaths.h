#pragma once

#include <string>

namespace vftest {

// The source tree's root, without a trailing slash.
std::string sourceDir();

} // namespace vftest
