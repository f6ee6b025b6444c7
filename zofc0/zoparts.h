#pragma once

#include <QObject>

namespace ZoParts {

// For a widget's destructor: its body runs before QWidget's, which deletes
// the parts, and what the parts announce while they go (a list emptied, a
// field losing the focus) must not reach slots of an object whose own
// members are already gone. A connection whose context is another object
// (a lambda bound to a part) is not cut: such a lambda must not use the owner.
inline void disconnectFrom(QObject *owner)
{
    for (QObject *part : owner->findChildren<QObject *>())
        part->disconnect(owner);
}

} // namespace ZoParts
