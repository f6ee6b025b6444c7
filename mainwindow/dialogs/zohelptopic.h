#pragma once

#include <QString>

// The "Know More" link of the start-up notices and the help page behind it.
namespace ZoHelpTopic {

// Rich text with one link labelled with the translated "Know More".
QString knowMoreLinkText();
// Opens the tips page of the program's help; false when no viewer started.
bool openTips();

} // namespace ZoHelpTopic
