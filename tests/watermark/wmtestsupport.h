#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

// Shared pieces of the watermark editor tests.
namespace WmTest {

// Writes a picture of one colour and answers its path.
QString writePicture(const QString &folder, const QString &name, const QSize &size, const QColor &colour);
// The folder screenshots go to: VORPANE_TEST_ARTIFACTS, else the build's test-artifacts, plus "/gui".
QString artifactsDir();
// Grabs the widget into artifactsDir()/name.png and answers the path.
QString saveScreenshot(QWidget *widget, const QString &name);
// Registers the watermark description table once.
void registerDescriptions();

} // namespace WmTest
