#pragma once

#include <QStringList>

class QWidget;

// Checks on a shown screen as a user (or a screen reader) meets it.
namespace ZoGuiChecks {

// Every text the user can see on the widget and its visible children:
// window title, labels (rich text as plain text), buttons, check boxes,
// line edits, combo box items, tool tips excluded.
QStringList visibleTexts(QWidget *root);

// Object names (or class names) of the visible controls whose accessible
// name is empty.
QStringList controlsWithoutAccessibleName(QWidget *root);

} // namespace ZoGuiChecks
