#pragma once

#include <QList>
#include <QString>

class QWidget;
class ZoAbstractPropertyBrowser;
class ZoProperty;
class ZoVariantPropertyManager;

// One property of every variant kind, each with a telling value, shown at
// the top level of the browser; returns them in kind order.
QList<ZoProperty *> zoShowEveryVariantKind(ZoVariantPropertyManager *manager, ZoAbstractPropertyBrowser *browser);

// Saves a picture of the widget under the build's test-artifacts folder and
// returns its path.
QString zoSaveScreenshot(QWidget *widget, const QString &name);

class QGridLayout;

// The cells of a grid as "row,column,rows,columns what", ordered by row and
// column; "what" is "label Name", "button Name", "box Title", "line", "panel",
// "spacer" or the class name of any other widget.
QStringList zoGridCells(QGridLayout *layout);

// The controls under the widget that take focus but have neither an
// accessible name nor a text of their own, as class names.
QStringList zoUnnamedControls(QWidget *widget);
