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
