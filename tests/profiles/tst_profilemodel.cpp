/*
 * Checks the profile model that groups loaded profiles into catalog rows. Each test writes a
 * catalog template and profile XML files into the program and user folders, loads them through a
 * manager, and only then attaches a model with setManager, so the model is built from the loaded
 * set. init clears the folders, the GPU preference and the product filter, then creates a fresh
 * manager set to English; cleanup deletes it. The tree helper flattens the model into strings, so
 * one QCOMPARE covers every group and every child.
 */
#include "profiletestfiles.h"
#include "zoproductinfo.h"
#include "zoprofilemanager.h"
#include "zoprofilemodel.h"
#include "zotestenv.h"

#include <QSignalSpy>
#include <QtTest>

using namespace ProfileTestFiles;

namespace {

// Three catalogs in a fixed order: video, device, User Defined. Each has a name that becomes the
// group's key, an icon and per-language texts. Only video has a German text, which
// languageAndUserProfileUpdates relies on when it switches to "de".
const QByteArray kTemplate = R"(<format><catalog>
  <item name="video" icon="video_16.png"><tagvalue lang="en">Video</tagvalue><tagvalue lang="de">Filme</tagvalue></item>
  <item name="device" icon="device_16.png"><tagvalue lang="en">Devices</tagvalue></item>
  <item name="User Defined" icon="user_16.png"><tagvalue lang="en">Mine</tagvalue></item>
</catalog></format>)";

// Builds a format file. Example: profile("Beta", "Second", "video,device", "1") yields two catalog
// items, the icon "beta.png", the description "About Beta" and <h264>1</h264>. An empty h264
// argument leaves the element out entirely.
QByteArray profile(const QByteArray &name, const QByteArray &full, const QByteArray &catalogs, const QByteArray &h264)
{
    QByteArray items;
    // Empty pieces from split are skipped, so passing "" as catalogs gives an empty catalog
    // element rather than one empty item.
    for (const QByteArray &c : catalogs.split(','))
        if (!c.isEmpty())
            items += "<item>" + c + "</item>";
    return "<format><name><tagvalue lang=\"en\">" + name + "</tagvalue></name><full_name>" + full
        + "</full_name><desc>About " + name + "</desc><icon>" + name.toLower() + ".png</icon>"
        + (h264.isEmpty() ? QByteArray() : "<h264>" + h264 + "</h264>") + "<catalog>" + items + "</catalog></format>";
}

// Group key, then the texts of its children: "video: A - a, B - b".
QStringList tree(const QStandardItemModel &model)
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QStandardItem *group = model.item(r);
        QStringList children;
        for (int c = 0; c < group->rowCount(); ++c)
            children << group->child(c)->text();
        // An empty group still yields its key followed by ": ", which is why the expected lists
        // contain entries such as "video: ".
        rows << group->data(ZoProfileModel::KeyRole).toString() + ": " + children.join(", ");
    }
    return rows;
}

} // namespace

// Each *_data slot supplies the rows for the slot of the same name. QtTest runs init before each
// test and cleanup after it, so every test gets its own manager.
class TestProfileModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsByCatalog_data();
    void rowsByCatalog();
    void rolesOfARow();
    void graphicsCardRoles_data();
    void graphicsCardRoles();
    void languageAndUserProfileUpdates();

private:
    // b is written before a, yet the expected rows list Alpha first. Odd names the catalog
    // "nowhere", which the template lacks. The user copy shares the name Alpha but shows as "My
    // Alpha". The codec file is not a format file and appears in no expected tree.
    void writeSet();
    // Created in init with the test as parent and deleted in cleanup, so no manager outlives a
    // test.
    ZoProfileManager *m_manager = nullptr;
};

void TestProfileModel::init()
{
    resetFolders();
    // An invalid value means no card detection has answered, so no row gets card roles unless a
    // test sets this.
    ZoPref::setValue("useGpuAcceleratorType", QVariant());
    ZoProductInfo::setOverride("profile_filter", QString());
    m_manager = new ZoProfileManager(this);
    m_manager->setLanguage("en");
}

void TestProfileModel::cleanup()
{
    delete m_manager;
}

void TestProfileModel::writeSet()
{
    write(programDir() + "/general.tmpl.xml", kTemplate);
    write(programDir() + "/b.format.xml", profile("Beta", "Second", "video,device", "1"));
    write(programDir() + "/a.format.xml", profile("Alpha", "First", "video", "0"));
    write(programDir() + "/odd.format.xml", profile("Odd", "Unknown", "nowhere", ""));
    write(userDir() + "/a_100.format.xml", profile("Alpha", "My Alpha", "User Defined", "1"));
    write(programDir() + "/x.codec.xml", "<preset><audio/></preset>");
}

// Each row chooses whether the template and the profiles exist and what product filter applies.
// The expected list holds one string per group, in model order.
void TestProfileModel::rowsByCatalog_data()
{
    QTest::addColumn<bool>("withTemplate");
    QTest::addColumn<bool>("withProfiles");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // "Odd" names a catalog without a row: it is listed twice under All Profiles.
    QTest::newRow("catalogs") << true << true << ""
                              << QStringList{"video: Alpha - First, Beta - Second", "device: Beta - Second",
                                             "User Defined: My Alpha",
                                             "unamed: Alpha - First, Beta - Second, My Alpha, Odd - Unknown, Odd - Unknown"};
    // With the filter on, video and device are left empty and Odd is listed only once under All
    // Profiles.
    QTest::newRow("product filter") << true << true << "on"
                                    << QStringList{"video: ", "device: ", "User Defined: My Alpha",
                                                   "unamed: Alpha - First, Beta - Second, My Alpha, Odd - Unknown"};
    // Without a template, everything falls under All Profiles, and each profile appears once more
    // than it has catalog entries. Beta, with two, appears three times; Alpha, with one, appears
    // twice.
    QTest::newRow("no template") << false << true << ""
                                 << QStringList{"unamed: Alpha - First, Alpha - First, Beta - Second, Beta - Second, "
                                                "Beta - Second, My Alpha, My Alpha, Odd - Unknown, Odd - Unknown"};
    // The template groups still exist without any profiles, but no All Profiles group is added.
    QTest::newRow("no profiles") << true << false << "" << QStringList{"video: ", "device: ", "User Defined: "};
}

void TestProfileModel::rowsByCatalog()
{
    QFETCH(bool, withTemplate);
    QFETCH(bool, withProfiles);
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    if (withProfiles)
        writeSet();
    // This must follow writeSet, which always writes the template; removing it first would let
    // writeSet put it back.
    if (withTemplate)
        write(programDir() + "/general.tmpl.xml", kTemplate);
    else
        QFile::remove(programDir() + "/general.tmpl.xml");
    // The filter is read when the manager loads, so it is set just before load.
    ZoProductInfo::setOverride("profile_filter", filter);
    m_manager->load(programDir());
    ZoProfileModel model;
    model.setIconPath("/icons");
    model.setManager(m_manager);
    QCOMPARE(tree(model), expected);
}

// Checks one group and one profile row. The group text comes from the English tagvalue and the
// icon comes from the skin folder. A profile row's KeyRole is its file path and its tooltip is the
// profile's description.
void TestProfileModel::rolesOfARow()
{
    writeSet();
    m_manager->load(programDir());
    ZoProfileModel model;
    model.setIconPath(ZoPref::skinDir() + "/app_vorpane/profile");
    model.setManager(m_manager);
    const QStandardItem *video = model.catalogItem("video");
    QCOMPARE(video->text(), QString("Video"));
    QVERIFY(!video->icon().isNull());
    const QStandardItem *all = model.catalogItem("unamed");
    QCOMPARE(all->text(), QString("All Profiles"));
    // Asking for a catalog that has no group returns the All Profiles item itself.
    QCOMPARE(model.catalogItem("nowhere"), all);
    // Beta is the second child of video because Alpha sorts ahead of it.
    const QStandardItem *beta = video->child(1);
    QCOMPARE(beta->data(ZoProfileModel::KeyRole).toString(), programDir() + "/b.format.xml");
    QCOMPARE(beta->toolTip(), QString("About Beta"));
    // One profile appears in several groups as separate items that carry the same path.
    QCOMPARE(model.catalogItem("device")->child(0)->data(ZoProfileModel::KeyRole), beta->data(ZoProfileModel::KeyRole));
}

void TestProfileModel::graphicsCardRoles_data()
{
    QTest::addColumn<QVariant>("cardType");
    // Each row gives the stored card type and the expected CudaRole and AtiRole values of Beta.
    QTest::addColumn<QVariantList>("betaRoles");     // h264 1: roles 36 and 38
    // No detection has answered: no card to show.
    QTest::newRow("no preference") << QVariant() << QVariantList{false, false};
    QTest::newRow("CUDA") << QVariant(0) << QVariantList{true, false};
    QTest::newRow("ATI") << QVariant(1) << QVariantList{false, true};
    QTest::newRow("other card") << QVariant(2) << QVariantList{false, false};
}

// The same check runs on a model built after the preference was set and on one built before it and
// then refreshed with refreshCardRoles. Both must give the same roles. Alpha's h264 of "0" and
// Odd's missing h264 must leave both roles invalid.
void TestProfileModel::graphicsCardRoles()
{
    QFETCH(QVariant, cardType);
    QFETCH(QVariantList, betaRoles);
    writeSet();
    m_manager->load(programDir());
    const auto check = [&](ZoProfileModel &model) {
        const QStandardItem *video = model.catalogItem("video");
        const QStandardItem *alpha = video->child(0);
        const QStandardItem *beta = video->child(1);
        QCOMPARE((QVariantList{beta->data(ZoProfileModel::CudaRole), beta->data(ZoProfileModel::AtiRole)}), betaRoles);
        QVERIFY(!alpha->data(ZoProfileModel::CudaRole).isValid() && !alpha->data(ZoProfileModel::AtiRole).isValid());
        // With the template present, Odd sits at row 3 of All Profiles, after Alpha, Beta and My
        // Alpha.
        const QStandardItem *odd = model.catalogItem("unamed")->child(3);
        QCOMPARE(odd->text(), QString("Odd - Unknown"));
        QVERIFY(!odd->data(ZoProfileModel::CudaRole).isValid());
    };

    // Built once the detection has answered.
    ZoPref::setValue("useGpuAcceleratorType", cardType);
    ZoProfileModel model;
    model.setManager(m_manager);
    check(model);
    // A failing QCOMPARE inside the lambda only returns from the lambda, so the failure is checked
    // here to stop the test.
    if (QTest::currentTestFailed())
        return;

    // Built before it answered, told afterwards.
    ZoPref::setValue("useGpuAcceleratorType", QVariant());
    ZoProfileModel early;
    early.setManager(m_manager);
    ZoPref::setValue("useGpuAcceleratorType", cardType);
    early.refreshCardRoles();
    check(early);
}

// The model's first setLanguage resets it even though the manager is already English. Repeating
// the same language does not reset it again. The manager's language is switched before the
// model's, so the rebuild reads "Filme". User profiles are added with loadProfile followed by
// updateProfile(url, true) and dropped with updateProfile(url, false).
void TestProfileModel::languageAndUserProfileUpdates()
{
    writeSet();
    m_manager->load(programDir());
    ZoProfileModel model;
    model.setManager(m_manager);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setLanguage("en");
    QCOMPARE(resets.size(), 1);
    model.setLanguage("en");
    QCOMPARE(resets.size(), 1);
    QCOMPARE(model.item(0)->text(), QString("Video"));
    m_manager->setLanguage("de");
    model.setLanguage("de");
    QCOMPARE(resets.size(), 2);
    QCOMPARE(model.item(0)->text(), QString("Filme"));

    const QString mine = write(userDir() + "/a_101.format.xml", profile("Alpha", "Aardvark", "User Defined", "1"));
    m_manager->loadProfile(mine);
    // The new profile appears ahead of My Alpha in User Defined and first under All Profiles.
    model.updateProfile(mine, true);
    QCOMPARE(tree(model).at(2), QString("User Defined: Aardvark, My Alpha"));
    QVERIFY(tree(model).at(3).startsWith("unamed: Aardvark, Alpha - First"));
    // Its h264 is "1", but init cleared the card preference, so no card role is set.
    QVERIFY(!model.catalogItem("User Defined")->child(0)->data(ZoProfileModel::CudaRole).isValid());
    model.updateProfile(mine, false);
    QCOMPARE(tree(model).at(2), QString("User Defined: My Alpha"));
    QVERIFY(!tree(model).at(3).contains("Aardvark"));
    // Removing the same profile twice, or adding a codec file, leaves the groups unchanged.
    model.updateProfile(mine, false);
    model.updateProfile(programDir() + "/x.codec.xml", true);
    QCOMPARE(tree(model).at(2), QString("User Defined: My Alpha"));
}

ZO_TEST_MAIN(TestProfileModel)
#include "tst_profilemodel.moc"
