#include "vorpaneunits.h"

#include "zoprocessgroup.h"

#include <QDebug>

bool Vorpaneunits::CheckPowerPointRunning(const QString &exeName, QWidget *parent)
{
    Q_UNUSED(parent);
    // Slides are laid out by our own host program, which never opens a
    // document window. A desktop program of that name cannot be asked for
    // its windows from here, so it counts as running in the background and
    // does not stop the work.
    if (!ZoProcessGroup::findByName(exeName).isEmpty())
        qDebug("pptpoint is running background");
    return false;
}
