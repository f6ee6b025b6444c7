/*
 * Unit tests for ZoProfilePropertyManager, which turns a profile XML element into a tree of typed
 * properties. The Tree fixture parses a document and gives its root element to a root property,
 * which builds the tree. The tests check the tree's shape and which sub-manager each element gets.
 * They also cover the root's text, writing and reading values (list lookups, composite slash ids,
 * multi-value placeholders, group lists), and how edits spread to properties with the same id.
 * Most tests set the dynamic property "ignoreSubPropertyChanged" before writing; the last test
 * shows that this stops both the spreading and the change reports.
 */
#include "zotestenv.h"
#include "zoenumpropertymanager.h"
#include "zoprofilemanager.h"
#include "zoprofilepropertymanager.h"
#include "zostringpropertymanager.h"

#include <QDomDocument>
#include <QSignalSpy>

using M = ZoProfilePropertyManager;

namespace {

// A profile document and the tree built from it.
struct Tree
{
    // Builds the whole tree in one step: parse, add a root property, then give it the document
    // element. A parse error is only logged, so a bad fixture shows up later as an empty or wrong
    // tree.
    explicit Tree(const QString &xml)
    {
        QString error;
        if (!doc.setContent(xml, &error))
            qWarning() << "bad fixture" << error;
        root = manager.addProperty(QStringLiteral("Profile"));
        manager.setValue(root, doc.documentElement());
    }
    // The first property with the name, depth first.
    ZoProperty *find(const QString &name, ZoProperty *from = nullptr) const
    {
        for (ZoProperty *p : (from ? from : root)->subProperties()) {
            if (p->propertyName() == name)
                return p;
            if (ZoProperty *below = find(name, p))
                return below;
        }
        return nullptr;
    }
    // Lists only direct children, in tree order. A child without an id gives an empty string.
    QStringList names(ZoProperty *parent) const
    {
        QStringList out;
        for (ZoProperty *p : parent->subProperties())
            out << p->propertyName();
        return out;
    }
    // Returns null when the property belongs to a manager that is not an enum manager, so callers
    // can also test for "not a list".
    ZoEnumPropertyManager *enumOf(ZoProperty *p) const
    {
        return qobject_cast<ZoEnumPropertyManager *>(p->propertyManager());
    }

    QDomDocument doc;
    M manager;
    ZoProperty *root = nullptr;
};

// Each element covers one rule. "name" and "hidden" have visible="false". "size" has items but no
// dtype. "framerate" carries adv_opt. "audio" is a group_list. "b/" is a composite id whose
// "Other" item has the data "/". "zoom" is an int with a desc. "editable" is a writable list with
// "|" as separator. "plain" has no id and enable="false".
const char *kProfile = R"(<format desc="the profile" name="attr name">
  <name visible="false"><tagvalue lang="en">Short</tagvalue></name>
  <simple id="/simple" dtype="group" label="Simple">
    <filename id="/filename" dtype="string"/>
    <size id="s" items="small, middle ;large" item_data="320x240,640x480,1280x720"/>
    <framerate id="r" dtype="list" items="25,30" item_data="25,30" adv_opt="true"/>
  </simple>
  <audio id="/audio" dtype="group_list" items="AAC,MP3" item_data="/p/aac.codec.xml,/p/mp3.codec.xml">
    <ab id="ab" dtype="list" items="128k,256k" item_data="128k,256k"/>
    <ar id="ar" dtype="string"/>
  </audio>
  <quality id="b/" dtype="list" items="High,Low,Other" item_data="4000k,800k,/"/>
  <level id="zoom" dtype="int" desc="fit"/>
  <hidden id="h" visible="false"><inner id="in"/></hidden>
  <editable id="e" dtype="list" readonly="false" list_sep="|" items="a,b|c" item_data="1|2"/>
  <plain enable="false"/>
</format>)";

} // namespace

class TestProfilePropertyManager : public QObject
{
    Q_OBJECT
private slots:
    void buildsTreeFromElements();
    void sameElementTwiceKeepsTree();
    void rootValueText_data();
    void rootValueText();
    void valuesInAndOut_data();
    void valuesInAndOut();
    void compositeIds_data();
    void compositeIds();
    void multiValueKeepsTaskEntries();
    void groupListsFirstAndPresetsCollected();
    void editPropagatesAndIsReported();
};

void TestProfilePropertyManager::buildsTreeFromElements()
{
    Tree t(QString::fromUtf8(kProfile));
    // The root element's own tool tip goes to the root; document order below it.
    QCOMPARE(t.root->toolTip(), QStringLiteral("the profile"));
    // Property names are the id attributes. The elements with visible="false" are left out, and
    // "plain", which has no id, shows as "".
    QCOMPARE(t.names(t.root), (QStringList{"/simple", "/audio", "b/", "zoom", "e", ""}));
    QVERIFY(!t.find(QStringLiteral("h")) && !t.find(QStringLiteral("in")));

    ZoProperty *simple = t.find(QStringLiteral("/simple"));
    QCOMPARE(simple->displayName(), QStringLiteral("Simple"));
    QVERIFY(!simple->hasValue());
    QCOMPARE(t.names(simple), (QStringList{"/filename", "s", "r"}));

    // items without dtype: a list, marked so on the element itself.
    ZoProperty *size = t.find(QStringLiteral("s"));
    // The items "small, middle ;large" are split on both commas and semicolons, with spaces
    // trimmed, giving three names.
    QCOMPARE(t.enumOf(size)->enumNames(size), (QStringList{"small", "middle", "large"}));
    QCOMPARE(t.doc.documentElement().firstChildElement(QStringLiteral("simple"))
                 .firstChildElement(QStringLiteral("size")).attribute(QStringLiteral("dtype")),
             QStringLiteral("list"));
    // Only dtype and adv_opt reach the property's data map, and adv_opt="true" arrives as a bool.
    // Without a label, the display name falls back to the tag name.
    QCOMPARE(size->data().toMap(), (QVariantMap{{"dtype", "list"}}));
    QCOMPARE(size->displayName(), QStringLiteral("size"));
    QCOMPARE(t.find(QStringLiteral("r"))->data().toMap(), (QVariantMap{{"dtype", "list"}, {"adv_opt", true}}));

    ZoProperty *audio = t.find(QStringLiteral("/audio"));
    QCOMPARE(t.enumOf(audio)->enumData(audio).value(1).toString(), QStringLiteral("/p/mp3.codec.xml"));
    // Every entry of a group_list is typed "url": here entries 0 and 1.
    QCOMPARE(t.enumOf(audio)->enumDataType(audio), (QMap<int, QString>{{0, "url"}, {1, "url"}}));
    QCOMPARE(t.names(audio), (QStringList{"ab", "ar"}));
    // Read-only lists and group lists share one enum manager.
    QCOMPARE(t.enumOf(audio), t.enumOf(size));

    // readonly="false" lists live on the second enum manager; the separator is exact.
    ZoProperty *editable = t.find(QStringLiteral("e"));
    QVERIFY(t.enumOf(editable) && t.enumOf(editable) != t.enumOf(size));
    // With list_sep="|", the comma is plain text, so "a,b|c" splits into "a,b" and "c".
    QCOMPARE(t.enumOf(editable)->enumNames(editable), (QStringList{"a,b", "c"}));

    // The int manager is identified by its class name, so this test needs no header for that
    // manager.
    QCOMPARE(QString::fromLatin1(t.find(QStringLiteral("zoom"))->propertyManager()->metaObject()->className()),
             QStringLiteral("ZoIntPropertyManager"));
    QCOMPARE(t.find(QStringLiteral("zoom"))->toolTip(), QStringLiteral("fit"));
    // "plain" is the last child; with no id it cannot be reached through find.
    ZoProperty *plain = t.root->subProperties().last();
    QVERIFY(qobject_cast<ZoStringPropertyManager *>(plain->propertyManager()));
    QVERIFY(!plain->isEnabled());
    QCOMPARE(plain->displayName(), QStringLiteral("plain"));
}

void TestProfilePropertyManager::sameElementTwiceKeepsTree()
{
    Tree t(QString::fromUtf8(kProfile));
    const QList<ZoProperty *> before = t.root->subProperties();
    // Registered so that QSignalSpy can store the ZoProperty* argument of valueChanged.
    qRegisterMetaType<ZoProperty *>("ZoProperty*");
    QSignalSpy changed(&t.manager, &M::valueChanged);
    // Giving the same element again must be a no-op: no signal is sent, and the child pointers
    // stay the same objects.
    t.manager.setValue(t.root, t.doc.documentElement());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(t.root->subProperties(), before);

    // Another element rebuilds; a property of another manager is left alone.
    QDomDocument other;
    other.setContent(QStringLiteral("<format><x id=\"x\"/></format>"));
    t.manager.setValue(t.root, other.documentElement());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(t.names(t.root), QStringList{"x"});
    ZoStringPropertyManager foreign;
    ZoProperty *stranger = foreign.addProperty(QStringLiteral("y"));
    // A property owned by another manager is ignored, so the change count stays at 1.
    t.manager.setValue(stranger, other.documentElement());
    QCOMPARE(changed.count(), 1);
}

void TestProfilePropertyManager::rootValueText_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("text");
    // A name element's text is preferred over the name attribute. The attribute is used only when
    // there is no name element, and with neither the text is empty.
    QTest::newRow("name element") << "<format name=\"a\"><name><t>Long</t></name></format>" << "Long";
    QTest::newRow("name attribute") << "<format name=\"Attr\"><x/></format>" << "Attr";
    QTest::newRow("neither") << "<format><x/></format>" << "";
}

void TestProfilePropertyManager::rootValueText()
{
    QFETCH(QString, xml);
    QFETCH(QString, text);
    Tree t(xml);
    QCOMPARE(t.root->valueText(), text);
    M bare;
    // A root that was never given an element has a null value text, not just an empty one.
    QVERIFY(bare.addProperty(QStringLiteral("r"))->valueText().isNull());
}

void TestProfilePropertyManager::valuesInAndOut_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");     // value text of the property
    QTest::addColumn<QVariant>("read");     // getPropertyValue afterwards

    // List values resolve both ways. Data "640x480" is item 1 and shows "middle". The name "large"
    // reads back as its data "1280x720". Text that matches neither is kept as it is.
    QTest::newRow("list by data") << "s" << QVariant("640x480") << "middle" << QVariant("640x480");
    QTest::newRow("list by name") << "s" << QVariant("large") << "large" << QVariant("1280x720");
    QTest::newRow("list free text") << "s" << QVariant("999x9") << "999x9" << QVariant("999x9");
    // "2500k" matches no item_data, so the composite shows "Other" (whose data is "/") but reads
    // back the typed value.
    QTest::newRow("composite other value") << "b/" << QVariant("2500k") << "Other" << QVariant("2500k");
    QTest::newRow("composite listed") << "b/" << QVariant("800k") << "Low" << QVariant("800k");
    QTest::newRow("string") << "/filename" << QVariant("talk") << "talk" << QVariant("talk");
    // The int manager converts the string "3" to 3. An invalid value shows "0" and stays unset.
    QTest::newRow("int") << "zoom" << QVariant("3") << "3" << QVariant(3);
    QTest::newRow("invalid int") << "zoom" << QVariant() << "0" << QVariant();
    // The multi-value marker shows "[Multi-values]" and reads back as an invalid QVariant, for
    // strings and for lists alike.
    QTest::newRow("multi string") << "/filename" << M::multiValue() << "[Multi-values]" << QVariant();
    QTest::newRow("multi list") << "s" << M::multiValue() << "[Multi-values]" << QVariant();
}

void TestProfilePropertyManager::valuesInAndOut()
{
    QFETCH(QString, id);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    QFETCH(QVariant, read);
    Tree t(QString::fromUtf8(kProfile));
    ZoProperty *p = t.find(id);
    QVERIFY(p);
    t.manager.setProperty("ignoreSubPropertyChanged", true);    // as the panel loads values
    M::setPropertyValue(p, value);
    QCOMPARE(p->valueText(), shown);
    // A property counts as set exactly when a valid value reads back.
    QCOMPARE(p->isValueSet(), read.isValid());
    const QVariant got = M::getPropertyValue(p);
    QCOMPARE(got.isValid(), read.isValid());
    if (read.isValid())
        QCOMPARE(got.toString(), read.toString());
    // Looking the value up by id from the root gives the same result. An invalid QVariant converts
    // to an empty string, so the unset rows also compare equal.
    QCOMPARE(M::valueById(t.root, id).toString(), read.toString());
}

void TestProfilePropertyManager::compositeIds_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");   // the composite afterwards
    QTest::addColumn<QString>("bt");         // the plain "bt" afterwards

    // Setting the plain id "bt" replaces the middle part of the composite "b/bt/r": "1/2/3"
    // becomes "1/X/3". An empty composite has no parts to replace, so it stays empty.
    QTest::newRow("one part replaced") << "1/2/3" << "bt" << "X" << "1/X/3" << "X";
    QTest::newRow("empty composite stays") << "" << "bt" << "X" << "" << "X";
    // Setting the composite id splits the value by "/": "7/8/9" also gives "bt" the value "8". A
    // value with only one part, "7", gives "bt" an empty string.
    QTest::newRow("composite id fans out") << "1/2/3" << "b/bt/r" << "7/8/9" << "7/8/9" << "8";
    QTest::newRow("short value pads with empty") << "1/2/3" << "b/bt/r" << "7" << "7" << "";
}

void TestProfilePropertyManager::compositeIds()
{
    QFETCH(QString, initial);
    QFETCH(QString, id);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QFETCH(QString, bt);
    Tree t(QStringLiteral("<format><g id=\"/g\" dtype=\"group\"><c id=\"b/bt/r\"/><x id=\"bt\"/></g></format>"));
    ZoProperty *composite = t.find(QStringLiteral("b/bt/r"));
    // The initial composite value is written before the flag is set.
    M::setPropertyValue(composite, initial);
    t.manager.setProperty("ignoreSubPropertyChanged", true);
    // setValueById returns true when the id was found in the tree.
    QVERIFY(M::setValueById(t.root, id, value, false));
    QCOMPARE(M::getPropertyValue(composite).toString(), expected);
    QCOMPARE(M::getPropertyValue(t.find(QStringLiteral("bt"))).toString(), bt);
}

void TestProfilePropertyManager::multiValueKeepsTaskEntries()
{
    Tree t(QString::fromUtf8(kProfile));
    t.manager.setProperty("ignoreSubPropertyChanged", true);
    ZomProfileData merged;
    // The merged data has a multi-value placeholder for "/filename" and definite values for "s"
    // and "zoom".
    merged.values = {{"/filename", M::multiValue()}, {"s", "320x240"}, {"zoom", "2"}};
    M::setProfileData(t.root, merged);
    ZomProfileData task;
    task.values = {{"/filename", "mine"}, {"s", "1280x720"}, {"zoom", "0"}, {"other", "kept"}};
    // Collecting into the task keeps the task's own "/filename" where the tree holds the
    // multi-value marker. Definite tree values overwrite the task's ("1280x720" becomes "320x240",
    // "0" becomes 2). Keys the tree does not know, like "other", pass through. No marker leaks
    // into the result.
    M::collectProfileData(t.root, &task);
    QCOMPARE(task.values.value("/filename").toString(), QStringLiteral("mine"));
    QCOMPARE(task.values.value("s").toString(), QStringLiteral("320x240"));
    QCOMPARE(task.values.value("zoom").toInt(), 2);
    QCOMPARE(task.values.value("other").toString(), QStringLiteral("kept"));
    for (const QVariant &v : task.values)
        QVERIFY(!M::isMultiValue(v));
}

void TestProfilePropertyManager::groupListsFirstAndPresetsCollected()
{
    // One group_list sits directly under the root. A second one, "/inner", sits inside the group
    // "/g".
    Tree t(QStringLiteral(R"(<format>
        <audio id="/audio" dtype="group_list" items="AAC,MP3" item_data="/p/aac.xml,/p/mp3.xml">
          <ab id="ab" dtype="string"/></audio>
        <g id="/g" dtype="group">
          <inner id="/inner" dtype="group_list" items="X,Y" item_data="x.xml,y.xml"><q id="q"/></inner>
        </g></format>)"));
    ZoProperty *audio = t.find(QStringLiteral("/audio"));
    ZoProperty *inner = t.find(QStringLiteral("/inner"));
    t.manager.setProperty("ignoreSubPropertyChanged", true);
    ZomProfileData data;
    data.values = {{"/audio", "/p/mp3.xml"}, {"/inner", "y.xml"}, {"ab", "256k"}, {"q", "z"}};
    // A single setValueById call updates only the group list directly under the root. The nested
    // "/inner" keeps its first item "X" until setProfileData runs its second pass.
    QVERIFY(M::setValueById(t.root, "/audio", "/p/mp3.xml", true));
    QVERIFY(M::setValueById(t.root, "/inner", "y.xml", true));
    QCOMPARE(audio->valueText(), QStringLiteral("MP3"));        // a direct group list: first pass
    QCOMPARE(inner->valueText(), QStringLiteral("X"));          // inside a group: second pass only
    M::setProfileData(t.root, data);
    QCOMPARE(inner->valueText(), QStringLiteral("Y"));

    ZomProfileData out;
    M::collectProfileData(t.root, &out);
    QCOMPARE(out.values.value("ab").toString(), QStringLiteral("256k"));
    QCOMPARE(out.values.value("/audio").toString(), QStringLiteral("/p/mp3.xml"));
    // A direct group list also stores its children's values in presets, keyed by the selected
    // item's name "MP3".
    QCOMPARE(out.presets.value("MP3"), (QVariantMap{{"ab", "256k"}}));
    // A nested group list gives its values, but only direct ones name a preset.
    QCOMPARE(out.values.value("q").toString(), QStringLiteral("z"));
    QCOMPARE(out.presets.keys(), QStringList{"MP3"});
}

void TestProfilePropertyManager::editPropagatesAndIsReported()
{
    // Two properties share the id "x", and the composite "x/y" holds "x" as its first part.
    Tree t(QStringLiteral(R"(<format><a id="/a" dtype="group"><x id="x"/></a>
        <b id="/b" dtype="group"><x id="x"/><c id="x/y"/></b></format>)"));
    ZoProperty *first = t.find(QStringLiteral("x"));
    ZoProperty *second = t.find(QStringLiteral("x"), t.find(QStringLiteral("/b")));
    ZoProperty *composite = t.find(QStringLiteral("x/y"));
    M::setPropertyValue(composite, QStringLiteral("0/5"));
    QList<ZoProperty *> announced;
    // Records every propertyChanged report from the manager, in order.
    connect(&t.manager, &ZoAbstractPropertyManager::propertyChanged, this,
            [&announced](ZoProperty *p) { announced << p; });

    // With the flag on, an edit stays on its own property and is not reported.
    t.manager.setProperty("ignoreSubPropertyChanged", true);
    const QVariant before = M::getPropertyValue(second);
    M::setPropertyValue(first, QStringLiteral("quiet"));
    QCOMPARE(M::getPropertyValue(second), before);
    QVERIFY(announced.isEmpty());

    t.manager.setProperty("ignoreSubPropertyChanged", false);
    // With the flag off, an edit reaches the other "x" and the first part of the composite ("0/5"
    // becomes "7/5"), and it is reported for the edited property.
    M::setPropertyValue(first, QStringLiteral("7"));
    QCOMPARE(M::getPropertyValue(second).toString(), QStringLiteral("7"));
    QCOMPARE(M::getPropertyValue(composite).toString(), QStringLiteral("7/5"));
    QVERIFY(announced.contains(first));

    // The repository relays every report once, however often it was given.
    ZoProfileManager repository;
    // The same repository is set twice. The count check below shows each report still reaches it
    // once, so the second call adds no duplicate connection.
    t.manager.setProfileManager(&repository);
    t.manager.setProfileManager(&repository);
    int relayed = 0;
    connect(&repository, &ZoProfileManager::propertyChanged, this, [&relayed](ZoProperty *) { ++relayed; });
    announced.clear();
    M::setPropertyValue(second, QStringLiteral("8"));
    QVERIFY(relayed > 0);
    QCOMPARE(relayed, announced.size());
}

ZO_TEST_MAIN_CORE(TestProfilePropertyManager)
#include "tst_profilepropertymanager.moc"
