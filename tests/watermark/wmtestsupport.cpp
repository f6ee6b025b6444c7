#include "wmtestsupport.h"

#include "effectdescription.h"
#include "zoeffectmodel.h"
#include "zotestenv.h"

#include <QDir>
#include <QWidget>

namespace WmTest {

QString writePicture(const QString &folder, const QString &name, const QSize &size, const QColor &colour)
{
    QDir().mkpath(folder);
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder + QLatin1Char('/') + name;
    return image.save(path) ? path : QString();
}

QString artifactsDir()
{
    QString root = qEnvironmentVariable("VORPANE_TEST_ARTIFACTS");
    if (root.isEmpty())
        root = ZoTestEnv::buildDir() + QStringLiteral("/test-artifacts");
    const QString dir = root + QStringLiteral("/gui");
    QDir().mkpath(dir);
    return dir;
}

QString saveScreenshot(QWidget *widget, const QString &name)
{
    const QString path = artifactsDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    widget->grab().save(path);
    return path;
}

void registerDescriptions()
{
    ZoEffectModel::setDescriptions(watermarkEffectDescriptions());
}

} // namespace WmTest
