/*
 * Tests the profile manager by writing small profile, template and preset XML files into the
 * program and user folders of the test environment, loading them with a fresh ZoProfileManager and
 * checking what it reports. init empties both folders and the log before every test and every data
 * row, so each test starts with only the files it writes itself. Most tests follow the same order:
 * write files, call load, then query documents, names and catalogs, apply templates, pick presets,
 * fill ZomProfileData or merge profiles. Log checks read the log the manager writes, through
 * logText.
 */
#include "profiletestfiles.h"
#include "zomtaskitemdata.h"
#include "zoprofilemanager.h"
#include "zotestenv.h"

#include <QtTest>

#include <unistd.h>

using namespace ProfileTestFiles;

namespace {

// A small template: catalogs, a group with two lists, a group list.
const QByteArray kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<format>
  <name visible="false"/>
  <catalog visible="false">
    <item name="video" icon="video_16.png"><tagvalue lang="en">Video</tagvalue><tagvalue lang="de">Filme</tagvalue></item>
    <item name="User Defined" icon="user_16.png"><tagvalue lang="en">Mine</tagvalue></item>
  </catalog>
  <simple id="/simple" dtype="group">
    <size id="s" dtype="list"><label lang="en">Size</label><label lang="de">Groesse</label></size>
    <quality id="b/" dtype="list"/>
  </simple>
  <codec id="vcodec"/>
  <audio id="/audio" dtype="group_list">
    <acodec id="acodec"/>
    <ar id="ar"/>
  </audio>
</format>
)";

// A preset root holding one audio group with the given codec and a 44100 rate.
QByteArray presetXml(const QByteArray &codec)
{
    return "<preset><audio><acodec>" + codec + "</acodec><ar>44100</ar></audio></preset>";
}

// rootAttributes must start with a space, for example " templates=\"a.tmpl.xml\"", because it is
// placed straight after the tag name.
QByteArray profileXml(const QByteArray &body, const QByteArray &rootAttributes = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<format" + rootAttributes + ">" + body + "</format>\n";
}

// Direct child elements only, in document order.
QStringList childTags(const QDomElement &parent)
{
    QStringList tags;
    for (QDomElement c = parent.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        tags << c.tagName();
    return tags;
}

// Parses with namespace processing; doc must outlive the returned element, and malformed XML gives
// a null element.
QDomElement parseElement(QDomDocument &doc, const QByteArray &xml)
{
    doc.setContent(xml, true);
    return doc.documentElement();
}

} // namespace

class TestProfileManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void localisedText_data();
    void localisedText();
    void splitList_data();
    void splitList();
    void isUserProfileUrl_data();
    void isUserProfileUrl();
    void loadMakesPathsAbsolute();
    void badFilesAreLoggedAndSkipped_data();
    void badFilesAreLoggedAndSkipped();
    void templateTagsAndMirroredLists();
    void lookups();
    void templateOrderTextsAndLabels_data();
    void templateOrderTextsAndLabels();
    void labelItemsLocaliseChoices();
    void templateInUserFolderAndMissingTemplates();
    void presets_data();
    void presets();
    void fillProfileData();
    void mergeProfiles();
    void mergedListsAndGroups();
};

void TestProfileManager::init()
{
    resetFolders();
    clearLog();
}

// Cases for picking text: an exact language match wins and ends the search; otherwise the last
// English entry such as en or en_US is used; otherwise the element's own text, trimmed; otherwise
// an empty string.
void TestProfileManager::localisedText_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    const QByteArray enDe = "<name><tagvalue lang=\"en\">Video</tagvalue><tagvalue lang=\"de\">Filme</tagvalue></name>";
    QTest::newRow("own language") << enDe << "de" << "Filme";
    QTest::newRow("English fallback") << enDe << "fr" << "Video";
    QTest::newRow("no English: own text") << QByteArray("<name> Own <tagvalue lang=\"de\">D</tagvalue></name>")
                                          << "fr" << "Own";
    QTest::newRow("no English, no own text") << QByteArray("<name><tagvalue lang=\"de\">D</tagvalue></name>")
                                             << "fr" << "";
    QTest::newRow("last English fallback wins")
        << QByteArray("<name><tagvalue lang=\"en\">A</tagvalue><tagvalue lang=\"en_US\">B</tagvalue></name>") << "fr"
        << "B";
    QTest::newRow("match ends the search")
        << QByteArray("<name><tagvalue lang=\"en_US\">A</tagvalue><tagvalue lang=\"en\">B</tagvalue>"
                      "<tagvalue lang=\"en_US\">C</tagvalue></name>")
        << "en" << "B";
    // Only the text node before <b/> counts, trimmed to "first".
    QTest::newRow("only the first text child") << QByteArray("<name> first <b/> second </name>") << "en" << "first";
}

void TestProfileManager::localisedText()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, language);
    QFETCH(QString, expected);
    ZoProfileManager manager;
    manager.setLanguage(language);
    QDomDocument doc;
    QCOMPARE(manager.localisedText(parseElement(doc, xml)), expected);
}

// With no separator, commas and semicolons both split and blanks are trimmed; an own separator
// splits only on itself, so "a, b" stays whole; empty entries survive in every case.
void TestProfileManager::splitList_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("comma and semicolon with blanks") << "a; b ,c" << "" << QStringList{"a", "b", "c"};
    QTest::newRow("own separator keeps empty entries") << "a|b||c" << "|" << QStringList{"a", "b", "", "c"};
    QTest::newRow("own separator ignores commas") << "a, b|c" << "|" << QStringList{"a, b", "c"};
    QTest::newRow("empty entry by default") << "a,,b" << "" << QStringList{"a", "", "b"};
}

void TestProfileManager::splitList()
{
    QFETCH(QString, value);
    QFETCH(QString, separator);
    QFETCH(QStringList, expected);
    QCOMPARE(ZoProfileXml::splitList(value, separator), expected);
}

// Only a file inside the user folder counts: the folder itself, a path that leaves it through
// "..", another folder that happens to be named user, and an empty url are all false.
void TestProfileManager::isUserProfileUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("user");
    QTest::newRow("in the user folder") << userDir() + "/avi_100.format.xml" << true;
    QTest::newRow("program folder") << programDir() + "/avi.format.xml" << false;
    QTest::newRow("home folder named user") << "/home/user/profiles/avi.format.xml" << false;
    QTest::newRow("user folder itself") << userDir() << false;
    QTest::newRow("leaves the user folder") << userDir() + "/../avi.format.xml" << false;
    QTest::newRow("empty") << QString() << false;
}

void TestProfileManager::isUserProfileUrl()
{
    QFETCH(QString, url);
    QFETCH(bool, user);
    QCOMPARE(::isUserProfileUrl(url), user);
}

// Loading reads the program folder and the user folder too, takes the kind suffix in any case, as
// with Two.FORMAT.XML, and skips other.vcodec.xml and notes.xml.
void TestProfileManager::loadMakesPathsAbsolute()
{
    write(programDir() + "/general.tmpl.xml", kTemplate);
    write(programDir() + "/aac.codec.xml", presetXml("aac"));
    const QByteArray audio = "<audio default=\"a\"><preset name=\"a\" href=\"aac.codec.xml\"/>"
                             "<preset name=\"b\" href=\"/opt/b.codec.xml\"/><preset name=\"c\" href=\"\"/></audio>";
    const QString plain = write(programDir() + "/plain.format.xml", profileXml(audio));
    const QString two = write(programDir() + "/Two.FORMAT.XML", profileXml("", " templates=\"one.tmpl.xml; two.tmpl.xml\""));
    const QString user = write(userDir() + "/plain_100.format.xml", profileXml(audio, " templates=\"general.tmpl.xml\""));
    write(programDir() + "/other.vcodec.xml", presetXml("x"));
    write(programDir() + "/notes.xml", profileXml(""));

    ZoProfileManager manager;
    manager.load(programDir());
    QCOMPARE(manager.profilesDir(), programDir());
    // The keys come sorted by path, so Two.FORMAT.XML, with its upper-case T, comes before the
    // lower-case names.
    QCOMPARE(manager.documents().keys(),
             (QStringList{programDir() + "/Two.FORMAT.XML", programDir() + "/aac.codec.xml",
                          programDir() + "/general.tmpl.xml", plain, user}));

    const auto root = [&](const QString &path) { return manager.documents().value(path)->documentElement(); };
    // Relative template names and preset hrefs are prefixed with the program folder; the absolute
    // and the empty href are left as they are.
    QCOMPARE(root(plain).attribute("templates"), programDir() + "/general.tmpl.xml");
    QCOMPARE(root(two).attribute("templates"), programDir() + "/one.tmpl.xml; two.tmpl.xml");
    const auto hrefs = [&](const QString &path) {
        QStringList list;
        for (QDomElement p = root(path).firstChildElement("audio").firstChildElement("preset"); !p.isNull();
             p = p.nextSiblingElement("preset"))
            list << p.attribute("href");
        return list;
    };
    const QStringList expectedHrefs{programDir() + "/aac.codec.xml", "/opt/b.codec.xml", ""};
    QCOMPARE(hrefs(plain), expectedHrefs);
    QCOMPARE(root(user).attribute("templates"), programDir() + "/general.tmpl.xml");
    QCOMPARE(hrefs(user), expectedHrefs);

    // One profile written during the run: its templates against its own
    // folder, its presets against the program's.
    manager.loadProfile(user);
    QCOMPARE(root(user).attribute("templates"), userDir() + "/general.tmpl.xml");
    QCOMPARE(hrefs(user), expectedHrefs);
    ZomProfileData pd;
    pd.url = user;
    manager.fillProfileData(&pd);
    QCOMPARE(pd.values.value("acodec").toString(), QString("aac"));
    // A profile from the user folder is never built in.
    QVERIFY(!pd.builtIn);
}

void TestProfileManager::badFilesAreLoggedAndSkipped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("makeUnreadable");
    // Each row writes the same broken content into both folders: malformed XML, binary bytes, an
    // empty file, a wrong root, a truncated file, or a root that does not match the kind suffix.
    QTest::newRow("broken element") << "broken.format.xml" << QByteArray("<format><name>AVI</format>") << false;
    QTest::newRow("not XML") << "noise.format.xml" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11) << false;
    QTest::newRow("empty file") << "empty.codec.xml" << QByteArray() << false;
    QTest::newRow("wrong root") << "root.tmpl.xml" << QByteArray("<profile><name>x</name></profile>") << false;
    QTest::newRow("cut short") << "short.format.xml" << profileXml("<name>S</name>").left(30) << false;
    QTest::newRow("emptied profile") << "emptied.format.xml" << QByteArray() << false;
    QTest::newRow("preset root in a profile file") << "kind.format.xml" << presetXml("aac") << false;
    QTest::newRow("profile root in a preset file") << "kind.codec.xml" << profileXml("<name>P</name>") << false;
    // A process running as root can read any file, so the unreadable row is added only for other
    // users.
    if (geteuid() != 0)
        QTest::newRow("unreadable") << "locked.format.xml" << profileXml("<name>L</name>") << true;
}

void TestProfileManager::badFilesAreLoggedAndSkipped()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, makeUnreadable);
    write(programDir() + "/general.tmpl.xml", kTemplate);
    const QString good = write(programDir() + "/good.format.xml", profileXml("<name>Good</name><codec>x</codec>"));
    const QString bad = write(programDir() + "/" + name, content);
    const QString badUser = write(userDir() + "/" + name, content);
    if (makeUnreadable) {
        // Leaving only the write permission makes opening for reading fail.
        QFile::setPermissions(bad, QFileDevice::WriteOwner);
        QFile::setPermissions(badUser, QFileDevice::WriteOwner);
    }

    ZoProfileManager manager;
    manager.load(programDir());
    QVERIFY(!manager.documents().contains(bad));
    QVERIFY(!manager.documents().contains(badUser));
    QCOMPARE(manager.profileName(good), QString("Good"));
    const QString log = logText();
    // Each bad file is logged as skipped, left out of the documents and kept in unreadableFiles,
    // keyed by path, so the good profile still loads beside them.
    QVERIFY2(log.contains(bad + " is skipped"), qPrintable(log));
    QVERIFY2(log.contains(badUser + " is skipped"), qPrintable(log));
    // Both are kept for the one message that names them.
    const QMap<QString, QString> unreadable = manager.unreadableFiles();
    QStringList named{bad, badUser};
    named.sort();
    QCOMPARE(unreadable.keys(), named);
    QVERIFY(!unreadable.value(bad).isEmpty());
    QVERIFY(!manager.hasProfile(bad));
    QVERIFY(manager.hasProfile(good));

    ZomProfileData pd;
    pd.url = bad;
    // For a url that was never loaded the debug message is exactly " is not in the templates.",
    // with nothing before it, and no values are filled.
    QTest::ignoreMessage(QtDebugMsg, " is not in the templates.");
    manager.fillProfileData(&pd);
    QVERIFY(pd.values.isEmpty());
    pd.url = good;
    manager.fillProfileData(&pd);
    QCOMPARE(pd.values.value("vcodec").toString(), QString("x"));
}

void TestProfileManager::templateTagsAndMirroredLists()
{
    // video is declared as a group list both at the top and inside g; the list of group-list tags
    // below still holds it once.
    write(programDir() + "/a.tmpl.xml",
          "<format><video dtype=\"group_list\"/><g dtype=\"group\"><video dtype=\"group_list\"/>"
          "<x id=\"x\" items=\"1,2\"/><y id=\"/y\" item_data=\"3,4\"/><q id=\"b/\" items=\"5,6\"/></g></format>");
    write(programDir() + "/b.tmpl.xml", "<format><sub dtype=\"group\"/><video dtype=\"group_list\"/>"
                                        "<audio dtype=\"group_list\"/></format>");
    ZoProfileManager manager;
    manager.load(programDir());
    // Group and group-list tags are gathered across all templates in the order first seen.
    QCOMPARE(manager.groupListTags(), (QStringList{"video", "audio"}));
    QCOMPARE(manager.groupTags(), (QStringList{"g", "sub"}));
    const QDomElement g = manager.documents().value(programDir() + "/a.tmpl.xml")->documentElement().firstChildElement("g");
    // items and item_data mirror each other when only one of them is given, but the element whose
    // id is b/ gets no item_data from its items.
    QCOMPARE(g.firstChildElement("x").attribute("item_data"), QString("1,2"));
    QCOMPARE(g.firstChildElement("y").attribute("items"), QString("3,4"));
    QVERIFY(!g.firstChildElement("q").hasAttribute("item_data"));
}

void TestProfileManager::lookups()
{
    write(programDir() + "/general.tmpl.xml", kTemplate);
    // The German name is used, the description falls back to English, and catalog items are
    // trimmed, so " device " becomes "device".
    const QByteArray descriptive = "<name><tagvalue lang=\"en\">AVI</tagvalue><tagvalue lang=\"de\">AVI-Datei</tagvalue></name>"
                                   "<full_name>Audio Video</full_name><desc><tagvalue lang=\"en\">Plays</tagvalue></desc>"
                                   "<icon>avi_32.png</icon><h264>0</h264>"
                                   "<catalog><item>video</item><item> device </item></catalog>";
    const QString avi = write(programDir() + "/avi.format.xml", profileXml(descriptive));
    const QString bare = write(programDir() + "/bare.format.xml", profileXml(""));
    const QString mine = write(userDir() + "/aaa_100.format.xml", profileXml(""));
    ZoProfileManager manager;
    manager.setLanguage("de");
    manager.load(programDir());

    QCOMPARE(manager.profileName(avi), QString("AVI-Datei"));
    QCOMPARE(manager.profileFullName(avi), QString("Audio Video"));
    QCOMPARE(manager.profileDescription(avi), QString("Plays"));
    QCOMPARE(manager.profileIcon(avi), QString("avi_32.png"));
    QCOMPARE(manager.profileInfo(avi, "h264"), QString("0"));
    QCOMPARE(manager.profileCatalogs(avi), (QStringList{"video", "device"}));
    QCOMPARE(manager.firstCatalog(avi), QString("video"));
    QCOMPARE(manager.profileName(bare), QString());
    QCOMPARE(manager.profileCatalogs(bare), QStringList());
    QCOMPARE(manager.firstCatalog(bare), QString());

    // Catalogs come from the template in its order, with localised text; "User Defined" has only
    // English, so German falls back to "Mine".
    const QList<ZoProfileCatalog> catalogs = manager.catalogs();
    QCOMPARE(catalogs.size(), 2);
    QCOMPARE(catalogs.at(0).name, QString("video"));
    QCOMPARE(catalogs.at(0).text, QString("Filme"));
    QCOMPARE(catalogs.at(0).icon, QString("video_16.png"));
    QCOMPARE(catalogs.at(1).name, QString("User Defined"));
    QCOMPARE(catalogs.at(1).text, QString("Mine"));

    QCOMPARE(manager.profileUrlByName("avi"), avi);
    // A user-folder profile is not found by its name, and an unknown name gives an empty url.
    QCOMPARE(manager.profileUrlByName("aaa_100"), QString());
    QCOMPARE(manager.profileUrlByName("missing"), QString());
    // The first profile path in key order; the user folder sorts after the program folder here.
    QVERIFY(avi < mine);
    QCOMPARE(manager.profileUrlByName(QString()), avi);

    // After removal the profile answers nothing and cannot be found by name.
    manager.removeProfile(avi);
    QCOMPARE(manager.profileName(avi), QString());
    QCOMPARE(manager.profileUrlByName("avi"), QString());
}

void TestProfileManager::templateOrderTextsAndLabels_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("label");
    QTest::newRow("English") << "en" << "Size";
    QTest::newRow("German") << "de" << "Groesse";
    QTest::newRow("no such language") << "fr" << "Size";
}

void TestProfileManager::templateOrderTextsAndLabels()
{
    QFETCH(QString, language);
    QFETCH(QString, label);
    // The first template lays out b, a and simple, and gives size labels in two languages.
    const QString first = write(programDir() + "/first.tmpl.xml",
                                "<format><b id=\"b\" label=\"from first\"/><a id=\"a\" label=\"A1\">9</a>"
                                "<simple id=\"/simple\" dtype=\"group\">"
                                "<size id=\"s\" dtype=\"list\"><label lang=\"de\">Groesse</label>"
                                "<label lang=\"en\">Size</label></size></simple></format>");
    // The second template's a has the id a2, which the result below shows is ignored because first
    // names a before it.
    const QString second = write(programDir() + "/second.tmpl.xml",
                                 "<format><a id=\"a2\" label=\"A2\" dtype=\"int\"/><d id=\"d\"/></format>");
    // The first template is named relative and the second by its absolute path, in one attribute
    // separated by a semicolon.
    const QString profile = write(programDir() + "/p.format.xml",
                                  profileXml("<a>1</a><b/><c keep=\"1\">3</c><d/>"
                                             "<simple><size label=\"own\" items=\"1x1\">1x1</size></simple>",
                                             QByteArray(" templates=\"first.tmpl.xml;") + second.toUtf8() + "\""));
    ZoProfileManager manager;
    manager.setLanguage(language);
    manager.load(programDir());
    QDomDocument doc = manager.createProfileDocument(profile);
    manager.applyTemplates(doc);
    const QDomElement root = doc.documentElement();
    // Unnamed first, then what only the later template names, then the first template's order.
    QCOMPARE(childTags(root), (QStringList{"c", "d", "b", "a", "simple"}));
    const QDomElement a = root.firstChildElement("a");
    QCOMPARE(a.attribute("id"), QString("a"));
    QCOMPARE(a.attribute("label"), QString("A1"));
    QVERIFY(!a.hasAttribute("dtype"));     // the first template naming an element supplies all of it
    QCOMPARE(ZoProfileManager::elementText(a), QString("1"));
    QCOMPARE(ZoProfileManager::elementText(root.firstChildElement("b")), QString());
    // c keeps only its own keep attribute, because no template adds any.
    QCOMPARE(root.firstChildElement("c").attributes().count(), 1);
    QCOMPARE(root.firstChildElement("d").attribute("id"), QString("d"));
    const QDomElement size = root.firstChildElement("simple").firstChildElement("size");
    // The size label comes from the template in the chosen language, with French falling back to
    // English, and replaces the profile's own "own" label.
    QCOMPARE(size.attribute("label"), label);
    QCOMPARE(size.attribute("item_data"), QString("1x1"));

    // A template text becomes the value of an element without one.
    write(programDir() + "/p.format.xml", profileXml("<a/>", " templates=\"first.tmpl.xml\""));
    ZoProfileManager reloaded;
    reloaded.load(programDir());
    ZomProfileData pd;
    pd.url = profile;
    reloaded.fillProfileData(&pd);
    QCOMPARE(pd.values.value("a").toString(), QString("9"));
}

void TestProfileManager::labelItemsLocaliseChoices()
{
    write(programDir() + "/general.tmpl.xml",
          "<format><pick id=\"p\" items=\"A,B,C\"><label_items lang=\"en\">First,Second</label_items>"
          "<label_items lang=\"de\">Erste,Zweite,Dritte</label_items></pick>"
          "<rate id=\"b/\" items=\"Low|High\" list_sep=\"|\"><label_items lang=\"en\">Slow|Fast</label_items></rate>"
          "</format>");
    // The profile keeps its own item values; the template supplies the labels for them.
    const QString profile = write(programDir() + "/p.format.xml",
                                  profileXml("<pick items=\"C, A\">A</pick><rate items=\"High|Low\"/>"));
    ZoProfileManager manager;
    manager.setLanguage("fr");
    manager.load(programDir());
    QDomDocument doc = manager.createProfileDocument(profile);
    manager.applyTemplates(doc);
    const QDomElement pick = doc.documentElement().firstChildElement("pick");
    // Each entry is looked up in the template's items and replaced with the label at the same
    // index: A, index 0, becomes First, while C, index 2, has no English label and stays C;
    // item_data keeps the raw "C, A".
    QCOMPARE(pick.attribute("items"), QString("C,First"));
    QCOMPARE(pick.attribute("item_data"), QString("C, A"));
    const QDomElement rate = doc.documentElement().firstChildElement("rate");
    // With list_sep "|", High becomes Fast and Low becomes Slow, in the profile's order.
    QCOMPARE(rate.attribute("items"), QString("Fast|Slow"));
    QCOMPARE(rate.attribute("item_data"), QString("High|Low"));
}

void TestProfileManager::templateInUserFolderAndMissingTemplates()
{
    write(programDir() + "/general.tmpl.xml", kTemplate);
    // The user profile has no templates attribute, yet its codec still fills vcodec, and no
    // applyTemplates entry reaches the log.
    const QString user = write(userDir() + "/mine_100.format.xml", profileXml("<codec>mpeg4</codec>"));
    const QString lost = write(programDir() + "/lost.format.xml",
                               profileXml("<codec>x</codec>", " templates=\"missing.tmpl.xml\""));
    const QString two = write(programDir() + "/two.format.xml",
                              profileXml("<codec>y</codec>", " templates=\"general.tmpl.xml,"
                                                             + (programDir() + "/general.tmpl.xml").toUtf8() + "\""));
    ZoProfileManager manager;
    manager.load(programDir());
    manager.loadProfile(user);
    ZomProfileData pd;
    pd.url = user;
    manager.fillProfileData(&pd);
    QCOMPARE(pd.values.value("vcodec").toString(), QString("mpeg4"));
    QVERIFY(!logText().contains("applyTemplates"));

    pd = ZomProfileData();
    pd.url = lost;
    // A missing template yields a debug message that names its absolute path, leaves the values
    // without the template's ids and logs an applyTemplates line.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(programDir() + "/missing.tmpl.xml is not in the templates."));
    manager.fillProfileData(&pd);
    QVERIFY(!pd.values.contains("vcodec"));
    QVERIFY(logText().contains("\r\napplyTemplates\r\n"));

    // Clearing first makes the next check see only what this call writes.
    clearLog();
    pd = ZomProfileData();
    pd.url = two;
    manager.fillProfileData(&pd);
    QCOMPARE(pd.values.value("vcodec").toString(), QString("y"));
    QVERIFY(logText().contains("ZoProfileManager::applyTemplates"));
}

void TestProfileManager::presets_data()
{
    QTest::addColumn<QByteArray>("audio");
    QTest::addColumn<QString>("choice");
    // An expected text starting with "@" names a file in the program folder.
    QTest::addColumn<QString>("text");        // "@x" stands for the program folder's x
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<QString>("ar");
    QTest::addColumn<QString>("items");

    const QByteArray three = "<preset name=\"one\" href=\"one.codec.xml\"/><preset name=\"two\" href=\"two.codec.xml\"/>"
                             "<preset name=\"three\" href=\"three.codec.xml\"/>";
    QTest::newRow("default preset") << "<audio default=\"two\">" + three + "</audio>" << "" << "@two.codec.xml"
                                    << QStringList{"acodec", "ar"} << "44100" << "one,two,three";
    QTest::newRow("chosen preset") << "<audio default=\"two\">" + three + "</audio>" << "three"
                                   << "@three.codec.xml" << QStringList{"acodec", "ar"} << "48000"
                                   << "one,two,three";
    // A choice that names no preset keeps the group's own text and children, while items still
    // lists every preset name.
    QTest::newRow("unknown choice keeps own content")
        << "<audio default=\"two\">own<ar>1</ar>" + three + "</audio>" << "nine" << "own" << QStringList{"ar"} << "1"
        << "one,two,three";
    // A preset whose file was not loaded leaves the own children in place, yet the text still
    // becomes its path and a log line names it.
    QTest::newRow("preset not loaded")
        << QByteArray("<audio default=\"x\"><ar>2</ar><preset name=\"x\" href=\"gone.codec.xml\"/></audio>") << ""
        << "@gone.codec.xml" << QStringList{"ar"} << "2" << "x";
    // Children of a preset element override what the preset file gives, whether an attribute, as
    // with visible, or a text, as with acodec, and may add new elements such as extra.
    QTest::newRow("override attributes and text")
        << QByteArray("<audio default=\"one\"><preset name=\"one\" href=\"one.codec.xml\">"
                      "<ar visible=\"false\"/><acodec>mp3</acodec><extra>e</extra></preset></audio>")
        << "" << "@one.codec.xml" << QStringList{"acodec", "ar", "extra"} << "44100" << "one";
}

void TestProfileManager::presets()
{
    QFETCH(QByteArray, audio);
    QFETCH(QString, choice);
    QFETCH(QString, text);
    QFETCH(QStringList, children);
    QFETCH(QString, ar);
    QFETCH(QString, items);
    write(programDir() + "/general.tmpl.xml", kTemplate);
    write(programDir() + "/one.codec.xml", presetXml("aac"));
    // The trailing newline checks that whitespace after the root does not stop the preset from
    // loading.
    write(programDir() + "/two.codec.xml", presetXml("wmav2") + "\n");
    // Only the first audio group of a preset file counts, so choosing three gives 48000 and never
    // the codec no.
    write(programDir() + "/three.codec.xml",
          "<preset><audio><acodec>mp3</acodec><ar>48000</ar></audio><audio><acodec>no</acodec></audio></preset>");
    const QString profile = write(programDir() + "/p.format.xml", profileXml(audio));
    ZoProfileManager manager;
    manager.load(programDir());
    // An empty choice means the group's default preset is used.
    const QDomDocument doc = manager.createProfileDocument(profile, {choice});
    QCOMPARE(doc.doctype().name(), QString("template"));
    const QDomElement g = doc.documentElement().firstChildElement("audio");
    QCOMPARE(ZoProfileManager::elementText(g), text.startsWith('@') ? programDir() + "/" + text.mid(1) : text);
    QCOMPARE(childTags(g), children);
    QCOMPARE(ZoProfileManager::elementText(g.firstChildElement("ar")), ar);
    QCOMPARE(g.attribute("dtype"), QString("group_list"));
    QCOMPARE(g.attribute("items"), items);
    // item_data lists one preset path for each name in items.
    QCOMPARE(g.attribute("item_data").count(".codec.xml"), items.split(',').size());
    QVERIFY(g.attribute("item_data").startsWith(programDir()));
    if (QTest::currentDataTag() == QLatin1String("override attributes and text")) {
        QCOMPARE(g.firstChildElement("ar").attribute("visible"), QString("false"));
        QCOMPARE(ZoProfileManager::elementText(g.firstChildElement("acodec")), QString("mp3"));
        QCOMPARE(g.attribute("default"), QString("one"));
    }
    if (QTest::currentDataTag() == QLatin1String("preset not loaded"))
        QVERIFY(logText().contains("gone.codec.xml, which is not loaded"));
    // The stored profile never changes.
    QCOMPARE(manager.documents().value(profile)->documentElement().lastChildElement("audio")
                 .elementsByTagName("preset").size(),
             audio.count("<preset "));
}

void TestProfileManager::fillProfileData()
{
    write(programDir() + "/general.tmpl.xml", kTemplate);
    write(programDir() + "/one.codec.xml", presetXml("aac"));
    const QByteArray body = "<simple><size items=\"640x480\">640x480</size><quality items=\"High\" item_data=\"900k\">900k</quality></simple>"
                            "<codec/><audio default=\"a\"><preset name=\"a\" href=\"one.codec.xml\"/></audio>";
    const QString builtIn = write(programDir() + "/p.format.xml", profileXml(body));
    const QString user = write(userDir() + "/p_100.format.xml", profileXml(body));
    const QString emptySize = write(programDir() + "/q.format.xml", profileXml("<simple><size/></simple>"));
    ZoProfileManager manager;
    manager.load(programDir());

    ZomProfileData pd;
    pd.url = builtIn;
    // builtIn and values are set up beforehand to show that fillProfileData sets builtIn from the
    // folder but keeps entries already in values.
    pd.builtIn = false;
    pd.values.insert("kept", "1");
    manager.fillProfileData(&pd);
    QVERIFY(pd.builtIn);
    // List elements are stored under their id and again under the id with "_" in front.
    QCOMPARE(pd.values.value("s").toString(), QString("640x480"));
    QCOMPARE(pd.values.value("_s").toString(), QString("640x480"));
    QCOMPARE(pd.values.value("b/").toString(), QString("900k"));
    QCOMPARE(pd.values.value("_b/").toString(), QString("900k"));
    QCOMPARE(pd.values.value("kept").toString(), QString("1"));
    // Elements without text, such as codec, and groups are stored as null values under their ids.
    QVERIFY(pd.values.contains("vcodec") && pd.values.value("vcodec").isNull());
    QVERIFY(pd.values.contains("/simple") && pd.values.value("/simple").isNull());
    // A group list stores the path of its chosen preset, and the preset's own values are filled
    // too.
    QCOMPARE(pd.values.value("/audio").toString(), programDir() + "/one.codec.xml");
    QCOMPARE(pd.values.value("acodec").toString(), QString("aac"));
    // The template has no element with id r, so no "_r" entry appears.
    QVERIFY(!pd.values.contains("_r"));

    pd.url = user;
    manager.fillProfileData(&pd);
    QVERIFY(!pd.builtIn);

    pd.url = emptySize;
    manager.fillProfileData(&pd);
    QVERIFY(pd.values.contains("s") && pd.values.value("s").isNull());
    // pd is reused without clearing: q's empty size stores a null s, while "_s" still holds
    // 640x480 from the built-in profile above.
    QCOMPARE(pd.values.value("_s").toString(), QString("640x480"));
}

void TestProfileManager::mergeProfiles()
{
    write(programDir() + "/general.tmpl.xml", kTemplate);
    const QString extra1 = write(programDir() + "/x1.tmpl.xml", "<format/>");
    const QString extra2 = write(programDir() + "/x2.tmpl.xml", "<format/>");
    const QString general = programDir() + "/general.tmpl.xml";
    const QString a = write(programDir() + "/a.format.xml", profileXml("<codec>a</codec>",
                            " templates=\"" + (general + ";" + extra1).toUtf8() + "\""));
    const QString b = write(programDir() + "/b.format.xml", profileXml("<codec>b</codec>",
                            " templates=\"" + (general + ", " + extra2).toUtf8() + "\""));
    const QString c = write(programDir() + "/c.format.xml", profileXml("<codec>c</codec>",
                            " templates=\"" + extra1.toUtf8() + "\""));
    ZoProfileManager manager;
    manager.load(programDir());

    ZomTaskItemData t1, t2, t3, t4;
    t1.profileData.url = a;
    t2.profileData.url = a;
    t3.profileData.url = b;
    t4.profileData.url = c;
    // An empty list gives a null document, and a profile merged only with itself gives the same
    // document as createProfileDocument.
    QVERIFY(manager.mergeProfiles({}).isNull());
    QCOMPARE(manager.mergeProfiles({&t1, &t2}).toString(), manager.createProfileDocument(a).toString());

    const QDomDocument merged = manager.mergeProfiles({&t1, &t3, &t2});
    const QDomElement root = merged.documentElement();
    QCOMPARE(root.tagName(), QString("format"));
    // a and b share only the general template, so the merged root names it alone.
    QCOMPARE(root.attribute("templates"), general);
    QCOMPARE(root.attribute("version"), QString("1.0"));
    QCOMPARE(childTags(root), QStringList{"codec"});
    // The codecs a and b differ, so the merged codec keeps neither attributes nor text.
    QCOMPARE(root.firstChildElement("codec").attributes().count(), 0);
    QVERIFY(!root.firstChildElement("codec").hasChildNodes());

    // Profiles with no template in common give a null document, as does a profile that is not
    // loaded or a task without a url.
    QVERIFY(manager.mergeProfiles({&t1, &t4}).isNull());
    ZomTaskItemData unknown;
    unknown.profileData.url = programDir() + "/nothing.format.xml";
    QVERIFY(manager.mergeProfiles({&t1, &unknown}).isNull());
    ZomTaskItemData none;
    QVERIFY(manager.mergeProfiles({&none, &t1}).isNull());
}

void TestProfileManager::mergedListsAndGroups()
{
    write(programDir() + "/general.tmpl.xml", kTemplate);
    const QString p1 = write(programDir() + "/p1.format.xml",
                             profileXml("<pick items=\"MP3,AAC\" item_data=\"mp3,aac\">aac</pick><same>1</same>"
                                        "<simple><size items=\"1x1;2x2\">1x1</size><only/></simple>"
                                        "<lone><a/></lone><codec>x</codec>"));
    const QString p2 = write(programDir() + "/p2.format.xml",
                             profileXml("<pick items=\"Aac,Wma\" item_data=\"AAC,wma\">AAC</pick><same>2</same>"
                                        "<simple><size items=\"2x2|3x3\" list_sep=\"|\"/></simple>"
                                        "<lone><b/></lone><codec>y</codec>"));
    ZoProfileManager manager;
    manager.load(programDir());
    ZomTaskItemData t1, t2;
    t1.profileData.url = p1;
    t2.profileData.url = p2;
    QDomDocument merged = manager.mergeProfiles({&t1, &t2});
    QDomElement root = merged.documentElement();
    // Before templates are applied, the merged elements come sorted by tag name.
    QCOMPARE(childTags(root), (QStringList{"codec", "lone", "pick", "same", "simple"}));
    const QDomElement pick = root.firstChildElement("pick");
    // Only entries whose data match ignoring case survive, with the first profile's label and
    // data: aac and AAC meet, so AAC/aac remains.
    QCOMPARE(pick.attribute("items"), QString("AAC"));
    QCOMPARE(pick.attribute("item_data"), QString("aac"));
    QVERIFY(!root.firstChildElement("same").hasAttribute("items"));
    // Differing texts drop items, differing children are removed, and an element found in only one
    // profile, such as only, disappears.
    QVERIFY(!root.firstChildElement("lone").hasChildNodes());
    const QDomElement simple = root.firstChildElement("simple");
    QCOMPARE(childTags(simple), QStringList{"size"});
    // Each size list is split by its own separator, "1x1;2x2" by the default and "2x2|3x3" by "|",
    // so only 2x2 remains.
    QCOMPARE(simple.firstChildElement("size").attribute("item_data"), QString("2x2"));

    // The ids, kinds and order come from the template alone.
    manager.applyTemplates(merged);
    root = merged.documentElement();
    QCOMPARE(root.firstChildElement("simple").attribute("id"), QString("/simple"));
    QCOMPARE(root.firstChildElement("simple").firstChildElement("size").attribute("dtype"), QString("list"));
    QCOMPARE(root.firstChildElement("codec").attribute("id"), QString("vcodec"));
    QCOMPARE(childTags(root).mid(3), (QStringList{"simple", "codec"}));
}

ZO_TEST_MAIN_CORE(TestProfileManager)
#include "tst_profilemanager.moc"
