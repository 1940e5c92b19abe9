/*
 * Gives the styles' abstract root its default construction and destruction.
 */
#include "styles/BaseStyle.h"

namespace Zenfa::Style {

BaseStyle::BaseStyle() = default;

BaseStyle::~BaseStyle() = default;

} // namespace Zenfa::Style
