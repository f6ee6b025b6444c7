/*
 * Builds a program folder in the temp directory with a full skin, an empty skin and a folder that
 * is not a skin, then points VORPANE_APP_DIR at it. The tests check how ZoSkin resolves files and
 * reads properties, how ZoSkinItemModel lists skins, switches between them, signals a change,
 * saves the choice and tells the main window, and how the %SKINDIR% placeholder in a style sheet
 * becomes the skin folder. The last tests point at the build's shipped skins and check the default
 * style sheet and the size and frame count of each shipped picture. initTestCase must run first,
 * and each later test leaves testskin as the current skin.
 */
#include "zoapplication.h"
#include "zoapptestmain.h"
#include "zomainwindow.h"
#include "zopref.h"
#include "zoskin.h"
#include "zoskinitemmodel.h"
#include "zotestenv.h"

#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>

class TestSkin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void fileInfoAndProperty();
    void skinChangedOncePerChange();
    void styleSheetNamesTheSkinFolder();
    void shippedSkinParses();
    void shippedPictures_data();
    void shippedPictures();

private:
    // The temporary program folder; every expected path in these tests is built from it.
    QString m_appDir;
};

namespace {

// Records every skin passed to skinChanged and then calls the base class, so the normal handling
// still runs while the calls are counted.
class SkinWindow : public ZoMainWindow
{
public:
    QList<ZoSkin *> skins;
    void skinChanged(ZoSkin *skin) override
    {
        skins << skin;
        ZoMainWindow::skinChanged(skin);
    }
};

// Filled by collectWarnings only while it is installed as the message handler; messages of other
// types are dropped.
QStringList g_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}

void writeFile(const QString &path, const QByteArray &data)
{
    // Creates the missing parent folders first, so the nested skin paths below can be written in
    // one call each.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

void TestSkin::initTestCase()
{
    // A program folder with a space and quotes tests the style sheet's quoting.
    m_appDir = QDir::tempPath() + QStringLiteral("/my \"app\" dir");
    // Set before initCfg and before any ZoSkin is built, so the program folder and the skins
    // folder resolve inside m_appDir.
    qputenv("VORPANE_APP_DIR", QFile::encodeName(m_appDir));
    const QString root = m_appDir + QStringLiteral("/skins");
    // The comma-separated values must come back as raw text, which fileInfoAndProperty checks.
    writeFile(root + QStringLiteral("/testskin/skin.ini"),
              "[properties]\nhelpline_color=1,2,3\ngettingStart=120,30,160,140\nsingle=abc\n");
    // %SKINDIR% appears both as quoted label text and inside a url(), so substitution is tested in
    // both places and the path's quotes must be escaped correctly.
    writeFile(root + QStringLiteral("/testskin/skin.css"),
              "QLabel#skinProbe { qproperty-text: \"%SKINDIR%\"; }\n"
              "QLabel#iconProbe { qproperty-pixmap: url(\"%SKINDIR%/app_vorpane/dot.png\"); }\n");
    // The odd size of 3 by 2 lets the test tell this picture apart from any default pixmap.
    QImage dot(3, 2, QImage::Format_ARGB32);
    dot.fill(Qt::red);
    QDir().mkpath(root + QStringLiteral("/testskin/app_vorpane"));
    QVERIFY(dot.save(root + QStringLiteral("/testskin/app_vorpane/dot.png")));
    // A skin.ini with an empty properties section is enough for the folder to be listed as a skin.
    writeFile(root + QStringLiteral("/other/skin.ini"), "[properties]\n");
    // With no skin.ini, this folder must not appear in the model's list of skins.
    writeFile(root + QStringLiteral("/notaskin/readme.txt"), "no skin.ini here\n");

    ZoApplication::instance()->initCfg(nullptr, true);
}

void TestSkin::cleanup()
{
    // Restores the default handler after every test, even when a failed check returned early
    // before the test could remove collectWarnings itself.
    qInstallMessageHandler(nullptr);
}

void TestSkin::fileInfoAndProperty()
{
    const QString folder = m_appDir + QStringLiteral("/skins/testskin");
    ZoSkin skin(QStringLiteral("testskin"));
    QCOMPARE(skin.name(), QStringLiteral("testskin"));
    // By default, files resolve inside the skin's app_vorpane subfolder, and a missing file still
    // gets its full path there.
    QCOMPARE(skin.url(), folder + QStringLiteral("/app_vorpane"));
    QVERIFY(skin.fileInfo(QStringLiteral("dot.png")).exists());
    QCOMPARE(skin.fileInfo(QStringLiteral("none.png")).filePath(), folder + QStringLiteral("/app_vorpane/none.png"));
    QVERIFY(!skin.fileInfo(QStringLiteral("none.png")).exists());
    // After setUrl points at the skin root, lookups resolve there, so skin.ini is found and
    // dot.png in the subfolder is not.
    skin.setUrl(folder);
    QVERIFY(skin.fileInfo(QStringLiteral("skin.ini")).exists());
    QVERIFY(!skin.fileInfo(QStringLiteral("dot.png")).exists());

    // Values with commas come back as written.
    QCOMPARE(skin.property(QStringLiteral("helpline_color")), QStringLiteral("1,2,3"));
    QCOMPARE(skin.property(QStringLiteral("gettingStart")), QStringLiteral("120,30,160,140"));
    QCOMPARE(skin.property(QStringLiteral("single")), QStringLiteral("abc"));
    // A key that skin.ini does not hold gives an empty string.
    QCOMPARE(skin.property(QStringLiteral("activeitem_color")), QString());
}

void TestSkin::skinChangedOncePerChange()
{
    ZoSkinItemModel *model = ZoSkinItemModel::instance();
    QCOMPARE(ZoApplication::instance()->skinModel(), model);
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->item(row)->text();
    // Only the two folders that hold a skin.ini are listed; notaskin is left out.
    QCOMPARE(names, (QStringList{"other", "testskin"}));

    SkinWindow window;
    ZoApplication::instance()->setMainWindow(&window);
    QSignalSpy spy(model, &ZoSkinItemModel::skinChanged);

    // A real change emits skinChanged exactly once and also saves the name as the zofc_skin
    // preference, which moves skinDir and the app skin URL.
    QVERIFY(model->setCurrentSkin(QStringLiteral("testskin")));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).value<ZoSkin *>(), model->currentSkin());
    QCOMPARE(model->currentSkin()->name(), QStringLiteral("testskin"));
    QCOMPARE(ZoPref::value(QStringLiteral("zofc_skin")).toString(), QStringLiteral("testskin"));
    QCOMPARE(ZoPref::skinDir(), m_appDir + QStringLiteral("/skins/testskin"));
    QCOMPARE(ZoSkinItemModel::currentAppSkinUrl(), m_appDir + QStringLiteral("/skins/testskin/app_vorpane"));

    // Choosing the skin that is already current succeeds but emits nothing.
    QVERIFY(model->setCurrentSkin(QStringLiteral("testskin")));
    QCOMPARE(spy.size(), 1);
    QVERIFY(model->setCurrentSkin(QStringLiteral("other")));
    QCOMPARE(spy.size(), 2);
    QVERIFY(!model->setCurrentSkin(QStringLiteral("missing")));
    // A relative path is refused even though it leads to an existing skin, and neither refused
    // name changes the current skin or emits.
    QVERIFY(!model->setCurrentSkin(QStringLiteral("../skins/testskin")));
    QCOMPARE(spy.size(), 2);
    QCOMPARE(model->currentSkin()->name(), QStringLiteral("other"));
    // The window got one callback for each of the two signals.
    QCOMPARE(window.skins.size(), 2);
    QCOMPARE(window.skins.last(), model->currentSkin());
    // Cleared before the window on the stack is destroyed.
    ZoApplication::instance()->setMainWindow(nullptr);
}

void TestSkin::styleSheetNamesTheSkinFolder()
{
    g_warnings.clear();
    qInstallMessageHandler(collectWarnings);
    QVERIFY(ZoSkinItemModel::instance()->setCurrentSkin(QStringLiteral("testskin")));
    QLabel probe;
    probe.setObjectName(QStringLiteral("skinProbe"));
    // Polishing applies the application style sheet to the probe, so its text property and pixmap
    // are set from the rule with the matching object name.
    probe.ensurePolished();
    QLabel icon;
    icon.setObjectName(QStringLiteral("iconProbe"));
    icon.ensurePolished();
    qInstallMessageHandler(nullptr);

    QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
    // The space and quotes in m_appDir must survive the style sheet's quoting for the label text
    // to equal the folder.
    QCOMPARE(probe.text(), m_appDir + QStringLiteral("/skins/testskin"));
    QCOMPARE(icon.pixmap(Qt::ReturnByValue).size(), QSize(3, 2));
}

void TestSkin::shippedSkinParses()
{
    // Every result is captured before the checks, and testskin and the test folder are restored
    // first, so a failed check cannot leave later tests on the shipped skin.
    qputenv("VORPANE_APP_DIR", QFile::encodeName(ZoTestEnv::binDir()));
    g_warnings.clear();
    qInstallMessageHandler(collectWarnings);
    const bool applied = ZoSkinItemModel::instance()->setCurrentSkin(QStringLiteral("default"));
    QLabel probe;
    probe.ensurePolished();
    qInstallMessageHandler(nullptr);
    const QString sheet = qApp->styleSheet();
    const QString helpline = ZoSkin(QStringLiteral("default")).property(QStringLiteral("helpline_color"));
    ZoSkinItemModel::instance()->setCurrentSkin(QStringLiteral("testskin"));
    qputenv("VORPANE_APP_DIR", QFile::encodeName(m_appDir));

    QVERIFY(applied);
    QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
    QVERIFY(!sheet.contains(QStringLiteral("%SKINDIR%")));
    // Captures the path inside each url("..."), and every captured path must load as an image with
    // a positive width.
    const QRegularExpression url(QStringLiteral("url\\(\"([^\"]+)\"\\)"));
    int urls = 0;
    for (auto it = url.globalMatch(sheet); it.hasNext(); ++urls) {
        const QString path = it.next().captured(1);
        QVERIFY2(QImage(path).width() > 0, qPrintable(path));
    }
    // More than 20 matches shows that the loop checked the real shipped sheet and not a nearly
    // empty one.
    QVERIFY(urls > 20);
    QCOMPARE(helpline, QStringLiteral("255,0,0"));
}

void TestSkin::shippedPictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("frames");
    // Each row gives a path under skins/, the expected pixel size and the expected frame count;
    // only the GIF rows have more than one frame.
    const struct
    {
        const char *path;
        int w, h, frames;
    } rows[] = {
        {"ppt_default.png", 200, 150, 1},
        {"default/msg_alert.png", 32, 32, 1},
        {"default/appicon.png", 64, 64, 1},
        {"default/cuda.png", 36, 24, 1},
        {"default/ati.png", 36, 24, 1},
        {"default/cuda_open_cpu.gif", 40, 28, 4},
        {"default/ati_open_cpu.gif", 40, 28, 4},
        {"default/textwatermark.ico", 16, 16, 1},
        {"default/imagewatermark.ico", 16, 16, 1},
        {"default/gettingstart.png", 400, 240, 1},
        {"default/gettingstart_en.png", 400, 240, 1},
        {"default/app_vorpane/status_progress.png", 4, 16, 1},
        {"default/app_vorpane/status_progress_bg.png", 4, 16, 1},
        {"default/app_vorpane/record_light.gif", 9, 9, 2},
        {"default/app_vorpane/media_rehease.png", 14, 14, 1},
        {"default/app_vorpane/profile/all_16.png", 16, 16, 1},
        {"default/app_vorpane/profile/video_16.png", 16, 16, 1},
        {"default/app_vorpane/profile/device_16.png", 16, 16, 1},
        {"default/app_vorpane/profile/user_16.png", 16, 16, 1},
        {"default/app_vorpane/profile/avi_32.png", 32, 32, 1},
        {"default/app_vorpane/profile/wmv_32.png", 32, 32, 1},
        {"default/app_vorpane/profile/mp4_h264_32.png", 32, 32, 1},
        {"default/app_vorpane/profile/mp4_32.png", 32, 32, 1},
        {"default/app_vorpane/profile/ipod_32.png", 32, 32, 1},
        {"default/app_vorpane/profile/iphone_32.png", 32, 32, 1},
        {"default/app_vorpane/profile/psp_32.png", 32, 32, 1},
        {"default/app_vorpane/profile/cuba.png", 20, 16, 1},
        {"default/app_vorpane/profile/ati.png", 20, 16, 1},
        {"default/app_vorpane/profile/cuba_gray.png", 20, 16, 1},
        {"default/app_vorpane/profile/ati_gray.png", 20, 16, 1},
    };
    for (const auto &row : rows)
        QTest::newRow(row.path) << QString::fromLatin1(row.path) << QSize(row.w, row.h) << row.frames;
}

void TestSkin::shippedPictures()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(int, frames);
    QImageReader reader(ZoTestEnv::binDir() + QStringLiteral("/skins/") + path);
    QCOMPARE(reader.size(), size);
    // A count of 0 from the reader is taken as one frame.
    QCOMPARE(reader.imageCount() > 0 ? reader.imageCount() : 1, frames);
    if (frames > 1) {
        // Animated pictures must loop forever (-1) and have a positive delay between frames.
        QCOMPARE(reader.loopCount(), -1);
        QVERIFY(reader.nextImageDelay() > 0);
    }
    // Decoding the first frame checks that the file holds real data and not just a valid header.
    const QImage first = reader.read();
    QVERIFY2(!first.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(first.size(), size);
}

ZO_TEST_MAIN_ZOAPP(TestSkin)

#include "tst_skin.moc"
