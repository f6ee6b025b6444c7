#pragma once

#include <QString>

class QWidget;

// What the help links and Help Topics do: open a local page or file with
// the desktop's program for it, and say so in a message over parent when
// there is none ("No program is set to open web pages (.html) on this
// computer"), as Play Output File and the Open buttons do.
namespace ZoOpen {

// False when nothing opened it and the message was shown.
bool openOrTell(const QString &path, QWidget *parent);

} // namespace ZoOpen
