// The profile files the program ships: loaded from the source tree, checked
// against the rules the engine and tranzo rely on, and pinned as a contract.

#include "encodeoptions.h"
#include "profiletestfiles.h"
#include "zomtaskitemdata.h"
#include "zopptconveter.h"
#include "zoprofilemanager.h"
#include "zotestenv.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace ProfileTestFiles;

namespace {

// Checks the profile XML files in the program directory against what the engine and tranzo expect.
// initTestCase empties the user directory and loads the program directory into one
// ZoProfileManager, which every later test then reads. loadsTheShippedSet checks the loaded file
// set, group tags and catalogs, and eachProfileKeepsTheRules runs once per *.format.xml file over
// its raw layout, filled values, simple lists and converter options. exactValuesAndOptions pins
// each profile's values and option strings exactly, and mergedDocumentsGetIdsFromTheTemplate
// checks the ids of merged documents after templates are applied. kShipped lists every loaded file
// name in alphabetical order, including codec and template files.
const QStringList kShipped{"aac_128k.codec.xml", "avi.format.xml", "general.tmpl.xml", "iphone_h264.format.xml",
                           "ipod_h264.format.xml", "mp3_128k.codec.xml", "mp4v.format.xml",
                           "mpeg4h264.format.xml", "psp.format.xml", "wma_128k.codec.xml", "wmv.format.xml"};

// Only *.format.xml names, sorted, so codec and template files are left out; both data-driven
// tests take their rows from this list.
QStringList shippedProfiles()
{
    return QDir(programDir()).entryList({"*.format.xml"}, QDir::Files, QDir::Name);
}

// Builds the map fillProfileData is expected to produce from space-separated key=value pairs laid
// over fixed defaults. A pair replaces its default, so psp's "ar=48000" overrides "44100".
QVariantMap parseValues(const QString &text)
{
    // /simple and /filename are null QVariants, which matches the rule that these ids exist but
    // hold no value.
    QVariantMap values{{"/simple", QVariant()}, {"/filename", QVariant()}, {"zoom", "0"}, {"aspect", "Auto"},
                       {"ab", "128k"}, {"ac", "2"}, {"ar", "44100"}};
    for (const QString &pair : text.split(' ', Qt::SkipEmptyParts)) {
        const int eq = pair.indexOf('=');
        QString value = pair.mid(eq + 1);
        // Codec references are stored as full paths, so "mp3_128k.codec.xml" becomes programDir()
        // + "/mp3_128k.codec.xml".
        if (value.endsWith(".codec.xml"))
            value = programDir() + '/' + value;
        values.insert(pair.left(eq), value);
    }
    // The underscore copies are taken after the loop, so they follow any override; for example,
    // s=1280x720 gives _s=1280x720.
    for (const char *id : {"s", "b/", "r"})
        values.insert(QLatin1Char('_') + id, values.value(id));
    return values;
}

QDomElement simpleElement(const QDomDocument &doc, const QString &tag)
{
    // Yields a null element when <simple> or the tag is missing; checkedList then returns an empty
    // list because a null element has no attributes.
    return doc.documentElement().firstChildElement("simple").firstChildElement(tag);
}

// Both lists, equal counts, the value among the stored entries.
QStringList checkedList(const QDomElement &element)
{
    const QString sep = element.attribute("list_sep");
    const QStringList items = ZoProfileXml::splitList(element.attribute("items"), sep);
    const QStringList data = ZoProfileXml::splitList(element.attribute("item_data"), sep);
    // Any failure returns an empty list, which the callers' isEmpty or size checks turn into a
    // failure. For example, three items with two item_data entries fail, and so does a current
    // value that is not among the data entries.
    if (!element.hasAttribute("items") || !element.hasAttribute("item_data") || items.size() != data.size()
        || !data.contains(ZoProfileManager::elementText(element)))
        return {};
    return data;
}

// The run lines the converter builds around the option lists.
QList<QStringList> runLines(const QStringList &mode2, const QStringList &mode1, const QString &ext)
{
    // Three command lines wrap the option lists: a video-only run with the mode 2 options, a merge
    // that copies that video and adds the mix with the mode 1 options, and a one-step run from a
    // list. For wmv, the video run also forces wmv2 in asf. The paths are fixed and are only
    // parsed, never run.
    const QString video = "-@ -zoom 0 -i \"/w/1.bzp\" -threads 2 -s 640x480 " + mode2.join(' ')
        + (ext == "wmv" ? " -an -vcodec wmv2 -f asf" : " -an") + " -y \"/w/v." + ext + '"';
    const QString merge = "-@ -i \"/w/v." + ext + "\" -i \"/w/mix.wav\" -vcodec copy " + mode1.join(' ')
        + " -ab 256K -y \"/o/talk." + ext + '"';
    const QString oneStep = "-@ -zoom 0 -p \"/w/list.xml\" " + mode2.join(' ') + " -an -y \"/o/quick." + ext + '"';
    // splitCommand strips the quotes around the paths, so EncodeOptions sees the same argument
    // lists a real call would.
    return {QProcess::splitCommand(video), QProcess::splitCommand(merge), QProcess::splitCommand(oneStep)};
}

} // namespace

// Qt Test slots run in declaration order. Each _data slot supplies the rows for the slot that
// follows it.
class TestProfileShipped : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void loadsTheShippedSet();
    void eachProfileKeepsTheRules_data();
    void eachProfileKeepsTheRules();
    void exactValuesAndOptions_data();
    void exactValuesAndOptions();
    void mergedDocumentsGetIdsFromTheTemplate_data();
    void mergedDocumentsGetIdsFromTheTemplate();

private:
    // Loaded once in initTestCase and shared by every test, so tests only read from it.
    ZoProfileManager m_manager;
    // Gives the converter a work directory; QTemporaryDir deletes it when the test object is
    // destroyed.
    QTemporaryDir m_work;
};

void TestProfileShipped::initTestCase()
{
    // The user directory is removed and recreated, so files left there by other runs cannot add to
    // the loaded set.
    QDir(userDir()).removeRecursively();
    QDir().mkpath(userDir());
    // The language is set before load; the English catalog texts are what loadsTheShippedSet
    // compares against.
    m_manager.setLanguage("en");
    m_manager.load(programDir());
}

void TestProfileShipped::loadsTheShippedSet()
{
    QStringList loaded;
    for (const QString &path : m_manager.documents().keys())
        loaded << QFileInfo(path).fileName();
    QCOMPARE(loaded, kShipped);
    QCOMPARE(m_manager.groupListTags(), QStringList{"audio"});
    QCOMPARE(m_manager.groupTags(), QStringList{"simple"});

    const QList<ZoProfileCatalog> catalogs = m_manager.catalogs();
    QStringList names, texts;
    for (const ZoProfileCatalog &c : catalogs) {
        names << c.name;
        texts << c.text;
        // Each catalog's icon must exist in the skin's profile folder; the failure message names
        // the icon.
        QVERIFY2(QFile::exists(ZoPref::skinDir() + "/app_vorpane/profile/" + c.icon), qPrintable(c.icon));
    }
    QCOMPARE(names, (QStringList{"video", "device", "User Defined"}));
    QCOMPARE(texts, (QStringList{"General Video", "Devices", "User Defined"}));
    // The start profile and the fallback are in the group the selector falls back to.
    QCOMPARE(m_manager.firstCatalog(m_manager.profileUrlByName("mpeg4h264")), QString("video"));
    QCOMPARE(m_manager.firstCatalog(m_manager.profileUrlByName("avi")), QString("video"));
}

void TestProfileShipped::eachProfileKeepsTheRules_data()
{
    QTest::addColumn<QString>("url");
    for (const QString &name : shippedProfiles())
        QTest::newRow(qPrintable(name)) << programDir() + '/' + name;
}

void TestProfileShipped::eachProfileKeepsTheRules()
{
    QFETCH(QString, url);
    QFile file(url);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    // Each line must be under 1024 bytes; a failure shows the line's first 60 bytes.
    for (const QByteArray &line : raw.split('\n'))
        QVERIFY2(line.size() < 1024, line.left(60).constData());
    // The file itself carries no templates attribute, yet the stored document below has one, so
    // the manager adds it on load.
    QVERIFY(!raw.contains("templates="));
    // LF-only line endings are required, because the layout patterns below match on "\n".
    QVERIFY(!raw.contains('\r'));
    // The line layout the user-profile copy rewrites.
    const int fullName = raw.indexOf("\n  <full_name>\n");
    // indexOf returns -1 when a block is missing, so this also fails if <full_name> is absent;
    // <catalog> must come after it.
    QVERIFY(fullName > 0 && fullName < raw.indexOf("\n  <catalog>\n"));
    QVERIFY(QRegularExpression("\n    <tagvalue lang=\"[A-Za-z_]+\">[^<\n]+</tagvalue>\n  </full_name>\n")
                .match(QString::fromUtf8(raw)).hasMatch());
    QVERIFY(QRegularExpression("\n  <catalog>\n    <item>[A-Za-z ]+</item>\n").match(QString::fromUtf8(raw)).hasMatch());

    // One template, the program's own.
    const QDomDocument *stored = m_manager.documents().value(url);
    QVERIFY(stored);
    QCOMPARE(stored->documentElement().attribute("templates"), programDir() + "/general.tmpl.xml");
    // The log is cleared first so that the check below sees only what this fillProfileData call
    // wrote.
    clearLog();
    ZomProfileData pd;
    pd.url = url;
    m_manager.fillProfileData(&pd);
    QVERIFY(!logText().contains("applyTemplates"));
    QVERIFY(pd.builtIn);
    const QVariantMap &v = pd.values;

    // Descriptive lookups.
    for (const QString &text : {m_manager.profileName(url), m_manager.profileFullName(url),
                                m_manager.profileDescription(url), m_manager.profileIcon(url)})
        QVERIFY(!text.isEmpty());
    QStringList catalogNames;
    for (const ZoProfileCatalog &c : m_manager.catalogs())
        catalogNames << c.name;
    QVERIFY(catalogNames.contains(m_manager.firstCatalog(url)));
    QVERIFY(QRegularExpression("^[A-Za-z ]+$").match(m_manager.firstCatalog(url)).hasMatch());
    QVERIFY(QFile::exists(ZoPref::skinDir() + "/app_vorpane/profile/" + m_manager.profileIcon(url)));
    // Together with the next check, this forces the h264 info to be exactly "1" or "0": any other
    // value makes one of the two comparisons fail, whichever way /h264 is set.
    QCOMPARE(m_manager.profileInfo(url, "h264") == "1", v.contains("/h264"));
    QCOMPARE(m_manager.profileInfo(url, "h264") == "0", !v.contains("/h264"));

    // The ids the engine reads.
    for (const char *id : {"s", "b/", "r", "_s", "_b/", "_r", "f", "/ext_name", "/name", "zoom", "aspect", "acodec",
                           "ab", "ar", "ac"})
        QVERIFY2(!v.value(id).isNull(), id);
    // /audio must name a codec document the manager actually loaded.
    QVERIFY(m_manager.documents().contains(v.value("/audio").toString()));
    QVERIFY(v.value("/audio").toString().endsWith(".codec.xml"));
    for (const char *id : {"/filename", "/simple"})
        QVERIFY2(v.contains(id) && v.value(id).isNull(), id);
    for (const char *id : {"ab/ar/ac", "t", "ss", "b"})
        QVERIFY2(!v.contains(id), id);

    // Only options tranzo maps the same way in the video runs and the merge.
    const QStringList allowed{"vcodec", "acodec", "ab", "ar", "ac", "r", "f", "pix_fmt", "profile:v", "movflags",
                              "aspect", "g", "bf", "maxrate", "bufsize", "qmin", "qmax", "refs", "crf", "preset",
                              "tune", "strict", "vtag", "atag"};
    for (const QString &key : v.keys()) {
        // Path ids, underscore copies and the size, bitrate and zoom ids are handled by the
        // converter itself; every other key must be an option in the allowed list.
        if (key.startsWith('/') || key.startsWith('_') || key == "s" || key == "zoom" || key == "b/")
            continue;
        QVERIFY2(allowed.contains(key), qPrintable(key));
    }
    QCOMPARE(v.value("aspect").toString(), QString("Auto"));
    QCOMPARE(v.value("zoom").toString(), QString("0"));

    // The simple lists.
    QDomDocument doc = m_manager.createProfileDocument(url);
    m_manager.applyTemplates(doc);
    QVERIFY(ZoProfileManager::elementText(simpleElement(doc, "filename")).isEmpty());
    const QStringList sizes = checkedList(simpleElement(doc, "size"));
    QVERIFY(!sizes.isEmpty());
    for (const QString &size : sizes) {
        const QRegularExpressionMatch m = QRegularExpression("^(\\d+)x(\\d+)$").match(size);
        // Both sides must be even: 640x480 passes, 641x480 fails.
        QVERIFY2(m.hasMatch() && m.captured(1).toInt() % 2 == 0 && m.captured(2).toInt() % 2 == 0, qPrintable(size));
    }
    const QStringList qualities = checkedList(simpleElement(doc, "quality"));
    QVERIFY(qualities.size() >= 3);
    // The third quality entry must equal the default bitrate, for example 1800k for avi.
    QCOMPARE(qualities.at(2), v.value("b/").toString());
    for (const QString &q : qualities)
        QVERIFY2(QRegularExpression("^\\d+k$").match(q).hasMatch(), qPrintable(q));
    QVERIFY(!stored->documentElement().firstChildElement("simple").firstChildElement("quality").attribute("item_data").isEmpty());
    const QStringList rates = checkedList(simpleElement(doc, "framerate"));
    QVERIFY(!rates.isEmpty());
    if (rates.contains("25")) {
        QCOMPARE(v.value("r").toString(), QString("25"));
        // When 25 fps is offered, it is the default and sits at index 7; value() gives an empty
        // string if the list is shorter.
        QCOMPARE(rates.value(7), QString("25"));
    }

    // One way to name the video codec; containers that need an extension.
    QCOMPARE(v.contains("vcodec"), !v.contains("/h264") && v.value("/ext_name") != "avi");
    if (v.value("f") == "psp")
        QCOMPARE(v.value("/ext_name").toString(), QString("mp4"));
    if (v.value("f") == "ipod")
        QCOMPARE(v.value("/ext_name").toString(), QString("m4v"));

    // tranzo takes every option of the three runs.
    ZoPPTConveter converter(&pd, m_work.path() + '/', 0, 0);
    QStringList mode2, mode1;
    // Mode 2 fills the video runs and mode 1 fills the merge, matching how runLines places them.
    converter.profileOptions(mode2, &pd, 2);
    converter.profileOptions(mode1, &pd, 1);
    for (const QStringList &line : runLines(mode2, mode1, v.value("/ext_name").toString())) {
        EncodeOptions options;
        options.parse(line);
        // Any warning from EncodeOptions means tranzo would not take an option; every warning is
        // shown.
        QVERIFY2(options.warnings().isEmpty(), qPrintable(options.warnings().join('\n')));
    }
}

void TestProfileShipped::exactValuesAndOptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("mode2");
    QTest::addColumn<QString>("mode1");
    // Each row gives the profile name, the expected values in parseValues form, and the mode 2 and
    // mode 1 options joined by single spaces.
    QTest::newRow("avi") << "avi"
                         << "s=640x480 b/=1800k r=25 /name=AVI /ext_name=avi f=avi /audio=mp3_128k.codec.xml acodec=mp3"
                         << "-vcodec msmpeg4v2 -ab 128k -ac 2 -acodec mp3 -ar 44100 -b 1800k -f avi -r 25"
                         << "-acodec mp3 -ab 128k -ac 2 -acodec mp3 -ar 44100 -b 1800k -f avi -r 25";
    QTest::newRow("wmv") << "wmv"
                         << "s=640x480 b/=1800k r=25 /name=WMV /ext_name=wmv f=asf vcodec=wmv2 "
                            "/audio=wma_128k.codec.xml acodec=wmav2"
                         << "-ab 128k -ac 2 -acodec wmav2 -ar 44100 -b 1800k -f asf -r 25 -vcodec wmv2"
                         << "-ab 128k -ac 2 -acodec wmav2 -ar 44100 -b 1800k -f asf -r 25 -vcodec wmv2";
    // Only mode 2 starts with the h264 codec and level derived from /h264; the merge copies video,
    // so mode 1 omits them.
    QTest::newRow("mpeg4h264")
        << "mpeg4h264"
        << "s=1280x720 b/=4000k r=25 /name=H264 /ext_name=mp4 f=mp4 /h264=41 profile:v=high pix_fmt=yuv420p "
           "movflags=+faststart /audio=aac_128k.codec.xml acodec=aac"
        << "-vcodec h264 -level 41 -ab 128k -ac 2 -acodec aac -ar 44100 -b 4000k -f mp4 -movflags +faststart "
           "-pix_fmt yuv420p -profile:v high -r 25"
        << "-ab 128k -ac 2 -acodec aac -ar 44100 -b 4000k -f mp4 -movflags +faststart -pix_fmt yuv420p "
           "-profile:v high -r 25";
    QTest::newRow("ipod_h264")
        << "ipod_h264"
        << "s=320x240 b/=768k r=25 /name=IPOD /ext_name=m4v f=ipod /h264=30 profile:v=baseline pix_fmt=yuv420p "
           "movflags=+faststart /audio=aac_128k.codec.xml acodec=aac"
        << "-vcodec h264 -level 30 -ab 128k -ac 2 -acodec aac -ar 44100 -b 768k -f ipod -movflags +faststart "
           "-pix_fmt yuv420p -profile:v baseline -r 25"
        << "-ab 128k -ac 2 -acodec aac -ar 44100 -b 768k -f ipod -movflags +faststart -pix_fmt yuv420p "
           "-profile:v baseline -r 25";
    QTest::newRow("iphone_h264")
        << "iphone_h264"
        << "s=480x320 b/=1500k r=25 /name=IPHONE /ext_name=mp4 f=mp4 /h264=30 profile:v=baseline pix_fmt=yuv420p "
           "movflags=+faststart /audio=aac_128k.codec.xml acodec=aac"
        << "-vcodec h264 -level 30 -ab 128k -ac 2 -acodec aac -ar 44100 -b 1500k -f mp4 -movflags +faststart "
           "-pix_fmt yuv420p -profile:v baseline -r 25"
        << "-ab 128k -ac 2 -acodec aac -ar 44100 -b 1500k -f mp4 -movflags +faststart -pix_fmt yuv420p "
           "-profile:v baseline -r 25";
    QTest::newRow("mp4v") << "mp4v"
                          << "s=640x480 b/=1800k r=25 /name=MP4V /ext_name=mp4 f=mp4 vcodec=mpeg4 pix_fmt=yuv420p "
                             "movflags=+faststart /audio=aac_128k.codec.xml acodec=aac"
                          << "-ab 128k -ac 2 -acodec aac -ar 44100 -b 1800k -f mp4 -movflags +faststart "
                             "-pix_fmt yuv420p -r 25 -vcodec mpeg4"
                          << "-ab 128k -ac 2 -acodec aac -ar 44100 -b 1800k -f mp4 -movflags +faststart "
                             "-pix_fmt yuv420p -r 25 -vcodec mpeg4";
    // The merge's silent source and maps follow an audio mix only (the end-to-end test has one).
    QTest::newRow("psp") << "psp"
                         << "s=320x240 b/=768k r=29.97 /name=PSP /ext_name=mp4 f=psp vcodec=mpeg4 pix_fmt=yuv420p "
                            "/audio=aac_128k.codec.xml acodec=aac ar=48000"
                         << "-ab 128k -ac 2 -acodec aac -ar 48000 -b 768k -pix_fmt yuv420p -r 29.97 -vcodec mpeg4"
                         << "-ab 128k -ac 2 -acodec aac -ar 48000 -b 768k -f psp -pix_fmt yuv420p -r 29.97 "
                            "-vcodec mpeg4";
}

// The whole map is compared, so a missing, extra or changed id fails the row, as does any
// reordering of the option strings.
void TestProfileShipped::exactValuesAndOptions()
{
    QFETCH(QString, name);
    QFETCH(QString, values);
    QFETCH(QString, mode2);
    QFETCH(QString, mode1);
    ZomProfileData pd;
    pd.url = m_manager.profileUrlByName(name);
    // profileUrlByName gives an empty url for an unknown name, which would otherwise fail later
    // with a less clear message.
    QVERIFY(!pd.url.isEmpty());
    m_manager.fillProfileData(&pd);
    QCOMPARE(pd.values, parseValues(values));
    ZoPPTConveter converter(&pd, m_work.path() + '/', 0, 0);
    QStringList videoOptions, mergeOptions;
    converter.profileOptions(videoOptions, &pd, 2);
    converter.profileOptions(mergeOptions, &pd, 1);
    QCOMPARE(videoOptions.join(' '), mode2);
    QCOMPARE(mergeOptions.join(' '), mode1);
}

void TestProfileShipped::mergedDocumentsGetIdsFromTheTemplate_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("avi and H.264") << QStringList{"avi", "mpeg4h264"};
    QTest::newRow("iPod and iPhone") << QStringList{"ipod_h264", "iphone_h264"};
    QStringList all;
    for (const QString &file : shippedProfiles())
        all << file.left(file.indexOf('.'));
    QTest::newRow("all seven") << all;
}

void TestProfileShipped::mergedDocumentsGetIdsFromTheTemplate()
{
    QFETCH(QStringList, names);
    // The vector is sized once and never resized, so the pointers collected below stay valid
    // through mergeProfiles.
    QVector<ZomTaskItemData> tasks(names.size());
    QList<ZomTaskItemData *> pointers;
    for (int i = 0; i < names.size(); ++i) {
        tasks[i].profileData.url = m_manager.profileUrlByName(names.at(i));
        pointers << &tasks[i];
    }
    QDomDocument doc = m_manager.mergeProfiles(pointers);
    QVERIFY(!doc.isNull());
    // Ids come from the template, so they are read only after applyTemplates on the merged
    // document.
    m_manager.applyTemplates(doc);
    const QDomElement root = doc.documentElement();
    const QDomElement simple = root.firstChildElement("simple");
    QCOMPARE(simple.attribute("id"), QString("/simple"));
    QCOMPARE(simple.attribute("dtype"), QString("group"));
    QStringList simpleIds;
    for (QDomElement e = simple.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        simpleIds << e.attribute("id") + ':' + e.attribute("dtype");
    // Order matters: filename first, then size, bitrate and frame rate.
    QCOMPARE(simpleIds, (QStringList{"/filename:string", "s:list", "b/:list", "r:list"}));
    const QDomElement audio = root.firstChildElement("audio");
    QCOMPARE(audio.attribute("id"), QString("/audio"));
    QCOMPARE(audio.attribute("dtype"), QString("group_list"));
    QStringList audioIds;
    for (QDomElement e = audio.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        audioIds << e.attribute("id");
    QCOMPARE(audioIds, (QStringList{"acodec", "ab", "ar", "ac"}));
}

int main(int argc, char *argv[])
{
    ZoTestEnv env;
    // The variable is set before the application object is built, so the program directory
    // resolves to the source-tree resources.
    qputenv("VORPANE_APP_DIR", VORPANE_SOURCE_RESOURCES);
    QApplication app(argc, argv);
    TestProfileShipped test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_profileshipped.moc"
