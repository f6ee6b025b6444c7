#include "zocommandbar.h"

ZoCommandBar::ZoCommandBar(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}
