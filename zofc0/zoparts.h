#pragma once

#include <QObject>

namespace ZoParts {

// For a widget's destructor: its body runs before QWidget's, which deletes
// the parts, and what the parts announce while they go (a list emptied, a
// field losing the focus) must not reach slots of an object whose own
// members are already gone.
inline void disconnectFrom(QObject *owner)
{
    for (QObject *part : owner->findChildren<QObject *>())
        part->disconnect(owner);
}

} // namespace ZoParts
