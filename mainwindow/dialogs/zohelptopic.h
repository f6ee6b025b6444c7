#pragma once

#include <QString>

class QWidget;

// The "Know More" link of the start-up notices and the help page behind it.
namespace ZoHelpTopic {

// Rich text with one link labelled with the translated "Know More".
QString knowMoreLinkText();
// Opens the tips page of the program's help; when no viewer starts, says so
// in a message over parent and returns false.
bool openTips(QWidget *parent);

} // namespace ZoHelpTopic
