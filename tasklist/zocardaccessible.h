#pragma once

// The thumbnail view on the accessibility bus: a list of its cards, each an
// item named by its task whose controls (check box, name field, status and
// progress) a screen reader reaches as it reaches any other control. Qt's
// item-view accessibility shows a view as a table of cells, which hides the
// widgets a view lays over its cells.
namespace ZoCardAccessible {

// Makes the thumbnail views and their cards answer as above; once is enough.
void install();

} // namespace ZoCardAccessible
